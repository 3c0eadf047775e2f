/*
 * Pairs a left press with the left release that follows, and drops the click if the pointer has
 * left the label by then.
 */
#include "shell/ClickLabel.h"

#include <QMouseEvent>

void ClickLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        leftPressed_ = true;
    QLabel::mousePressEvent(event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = leftPressed_ && event->button() == Qt::LeftButton
                       && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        leftPressed_ = false;
    QLabel::mouseReleaseEvent(event);
    // Emitted last, with the press already cleared.
    if (click)
        emit clicked();
}
