#include "shell/WindowDrag.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace {

bool programPlacesWindows()
{
    static const bool places = !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    return places;
}

} // namespace

WindowDrag::WindowDrag(QWidget *window) : QObject(window), window_(window) {}

void WindowDrag::addSurface(QWidget *surface, Surface kind)
{
    surfaces_.insert(surface, kind);
    surface->installEventFilter(this);
}

void WindowDrag::press(QPoint position)
{
    anchor_ = position;
    dragging_ = true;
}

void WindowDrag::move(QPoint position, Qt::MouseButtons buttons)
{
    if (!(buttons & Qt::LeftButton) || !dragging_)
        return;
    window_->move(window_->x() + position.x() - anchor_.x(), window_->y() + position.y() - anchor_.y());
}

void WindowDrag::release()
{
    dragging_ = false;
}

bool WindowDrag::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove
        && type != QEvent::MouseButtonRelease)
        return false;
    const auto surface = surfaces_.constFind(watched);
    if (surface == surfaces_.constEnd())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    auto *mouse = static_cast<QMouseEvent *>(event);
    // A child that ignored the event passes it up here; only the surface's
    // own pixels are a drag surface.
    if (widget->childAt(mouse->position().toPoint()))
        return false;

    // The pointer in the surface's coordinates, from where the program last
    // placed the window: events queued before a move took effect then do
    // not move the window twice.
    const QPoint position = mouse->globalPosition().toPoint() - window_->geometry().topLeft()
                            - widget->mapTo(window_, QPoint(0, 0));
    const bool counts = surface.value() != Surface::EasyMove || !easyMove_ || easyMove_();
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        press(position);
        if (!programPlacesWindows() && mouse->button() == Qt::LeftButton && counts && window_->windowHandle())
            window_->windowHandle()->startSystemMove();
        break;
    case QEvent::MouseMove:
        if (counts)
            move(position, mouse->buttons());
        break;
    default: release(); break;
    }
    return surface.value() != Surface::Control;
}
