#include "shell/DeferredWindow.h"

#include <QGuiApplication>
#include <QScreen>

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
    if (visible)
        ensureBuilt();
    QWidget::setVisible(visible);
}

void centreOnDesktop(QWidget *window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    window->move(area.x() + (area.width() - window->width()) / 2, area.y() + (area.height() - window->height()) / 2);
}
