/*
 * Measures the offset from a window's frame corner to its client corner on normal-state moves and
 * resizes, for working out the normal frame corner later.
 */
#include "shell/NormalFrame.h"

#include <QEvent>
#include <QWidget>

NormalFrame::NormalFrame(QWidget *window) : QObject(window), window_(window)
{
    window->installEventFilter(this);
}

QPoint NormalFrame::normalCorner() const
{
    return window_->normalGeometry().topLeft() - clientOffset_;
}

bool NormalFrame::eventFilter(QObject *watched, QEvent *event)
{
    constexpr Qt::WindowStates away = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;
    if (watched == window_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize) && window_->isVisible()
        && !(window_->windowState() & away))
        clientOffset_ = window_->geometry().topLeft() - window_->pos();
    // False lets the event go on to the window.
    return false;
}
