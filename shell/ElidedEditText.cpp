/*
 * Paints a shortened text in place of a line edit's own painting when the text is too wide and the
 * edit has no focus. The object filters the edit's events and takes over just those paint events;
 * in other cases the edit paints itself. The edit's text is never changed, so reading or copying
 * it gives the whole text. Panel and text room are both worked out from the same style option, so
 * that the two ways of painting line up.
 */
#include "shell/ElidedEditText.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// QLineEdit's own space left and right of its text.
constexpr int HorizontalMargin = 2;

// The panel as the edit describes it to its style.
QStyleOptionFrame panelOption(const QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->contentsRect();
    // A frameless edit gets a line width of zero, which tells the style to draw no frame.
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (edit->isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    return option;
}

} // namespace

ElidedEditText::ElidedEditText(QLineEdit *edit, Shortening shorten)
    : QObject(edit), edit_(edit), shorten_(std::move(shorten))
{
    edit->installEventFilter(this);
    // textChanged tells only of later changes, so the text already there is set by hand.
    edit->setToolTip(edit->text());
    connect(edit, &QLineEdit::textChanged, edit, &QWidget::setToolTip);
}

QRect ElidedEditText::textRect(const QLineEdit *edit)
{
    const QStyleOptionFrame option = panelOption(edit);
    const QMargins margins = edit->textMargins();
    return edit->style()
        ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
        .adjusted(margins.left() + HorizontalMargin, margins.top(), -margins.right() - HorizontalMargin,
                  -margins.bottom());
}

QString ElidedEditText::middleElided(const QString &text, const QFontMetrics &metrics, int width)
{
    return metrics.elidedText(text, Qt::ElideMiddle, width);
}

// Returning true keeps the paint event from the edit, which would otherwise draw its full text
// over this one; false lets it paint as usual.
bool ElidedEditText::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != edit_ || event->type() != QEvent::Paint || edit_->hasFocus())
        return false;
    const QRect room = textRect(edit_);
    const QFontMetrics metrics = edit_->fontMetrics();
    const QString text = edit_->text();
    if (metrics.horizontalAdvance(text) <= room.width())
        return false;

    // Drawn as the edit draws its panel and its text, placed the same.
    QPainter painter(edit_);
    const QStyleOptionFrame panel = panelOption(edit_);
    edit_->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, edit_);
    painter.setPen(edit_->palette().color(QPalette::Text));
    // Centred, with an odd pixel left over going above the text: a room 20 high and a font 15 high
    // give (20 - 15 + 1) / 2 = 3.
    const int top = room.y() + (room.height() - metrics.height() + 1) / 2;
    painter.drawText(QRect(room.x(), top, room.width(), metrics.height()), Qt::AlignLeft | Qt::AlignTop,
                     shorten_(text, metrics, room.width()));
    return true;
}
