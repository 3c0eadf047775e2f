/*
 * Takes over the painting of a line edit whose text is wider than its room, by filtering the
 * edit's events. Each paint without focus measures the text against textRect: if it fits, the
 * filter returns false and the edit paints itself. Otherwise the filter draws background and
 * elided text and returns true, which keeps the edit's own painting from running over it.
 */
#include "shell/MiddleElidedText.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>

namespace {

// QLineEdit's own space left and right of its text.
constexpr int HorizontalMargin = 2;

} // namespace

MiddleElidedText::MiddleElidedText(QLineEdit *edit) : QObject(edit), edit_(edit)
{
    edit->installEventFilter(this);
    edit->setToolTip(edit->text());
    connect(edit, &QLineEdit::textChanged, edit, &QWidget::setToolTip);
}

QRect MiddleElidedText::textRect(const QLineEdit *edit)
{
    const QMargins margins = edit->textMargins();
    return edit->contentsRect()
        .adjusted(margins.left() + HorizontalMargin, margins.top(), -margins.right() - HorizontalMargin,
                  -margins.bottom());
}

bool MiddleElidedText::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != edit_ || event->type() != QEvent::Paint || edit_->hasFocus())
        return false;
    const QRect room = textRect(edit_);
    const QFontMetrics metrics = edit_->fontMetrics();
    const QString text = edit_->text();
    if (metrics.horizontalAdvance(text) <= room.width())
        return false;

    // Drawn as the edit draws an unframed panel and its text, placed the same.
    QPainter painter(edit_);
    painter.fillRect(edit_->rect(), edit_->palette().brush(QPalette::Base));
    painter.setPen(edit_->palette().color(QPalette::Text));
    // Centred, an odd spare pixel going above: room 20 high and text 15 give (20 - 15 + 1) / 2 = 3
    // above, 2 below.
    const int top = room.y() + (room.height() - metrics.height() + 1) / 2;
    painter.drawText(QRect(room.x(), top, room.width(), metrics.height()), Qt::AlignLeft | Qt::AlignTop,
                     metrics.elidedText(text, Qt::ElideMiddle, room.width()));
    return true;
}
