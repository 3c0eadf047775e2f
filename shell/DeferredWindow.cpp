#include "shell/DeferredWindow.h"

#include "shell/X11WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

void DeferredWindow::ensureBuilt()
{
    if (built_)
        return;
    built_ = true;
    buildContents();
    emit built();
}

void DeferredWindow::setVisible(bool visible)
{
    if (visible) {
        ensureBuilt();
        // Placed while it has no X window yet, the window is created there. Moved
        // between creating and mapping, Qt reads the place back while the window
        // manager reparents it and may keep the frame's place before it is put:
        // every global position (accessible places, popups) is then off by the
        // window's own place.
        if (!placed_) {
            placed_ = true;
            placeForFirstShowing();
        }
    }
    QWidget::setVisible(visible);
    // A skin's change may give the widget a new native window: each is watched.
    if (visible && windowHandle()
        && !windowHandle()->findChild<X11WindowPlace *>(QString(), Qt::FindDirectChildrenOnly))
        X11WindowPlace::watch(windowHandle());
}

void DeferredWindow::placeForFirstShowing()
{
    centreOnDesktop(this);
}

void centreOnDesktop(QWidget *window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    window->move(area.x() + (area.width() - window->width()) / 2, area.y() + (area.height() - window->height()) / 2);
}
