/*
 * An underlined label that opens its target in the desktop's handler for it.
 */
#include "shell/LinkLabel.h"

#include <QDesktopServices>
#include <QMouseEvent>

LinkLabel::LinkLabel(const QString &text, const QUrl &target, QWidget *parent) : QLabel(text, parent), target_(target)
{
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    setToolTip(target.toString());
}

void LinkLabel::mousePressEvent(QMouseEvent *event)
{
    // Accepted for every button, so the press does not pass to the parent widget.
    event->accept();
    if (event->button() == Qt::LeftButton)
        QDesktopServices::openUrl(target_);
}
