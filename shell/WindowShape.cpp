#include "shell/WindowShape.h"

#include <QPolygon>
#include <QWidget>
#include <QWindow>

#include <initializer_list>

namespace {

QRegion outline(std::initializer_list<QPoint> points)
{
    const QRegion polygon(QPolygon(QList<QPoint>(points)), Qt::OddEvenFill);
    // Rounds off the top of the menu icon's pad: the ellipse in the box
    // from (12, 5) to (25, 20), right and bottom edges excluded.
    const QRegion ellipse(QRect(QPoint(12, 5), QPoint(24, 19)), QRegion::Ellipse);
    return polygon.united(ellipse);
}

void install(QWidget *window, const QRegion &region)
{
    window->setMask(region);
    window->repaint();
}

} // namespace

namespace horolan::shape {

QRegion mainWindowOutline()
{
    return outline({{0, 15},   {5, 15},   {7, 10},   {10, 10},  {29, 10},  {31, 15},  {100, 15},
                    {120, 0},  {280, 0},  {300, 15}, {347, 15}, {349, 10}, {352, 10}, {352, 5},
                    {370, 5},  {370, 10}, {372, 10}, {372, 5},  {390, 5},  {390, 10}, {393, 10},
                    {395, 15}, {400, 15}, {400, 280}, {0, 280}});
}

QRegion windowOutline(int height)
{
    return outline({{0, 15},   {5, 15},   {7, 10},   {10, 10},  {29, 10},  {31, 15},  {100, 15},
                    {120, 0},  {280, 0},  {300, 15}, {367, 15}, {369, 10}, {372, 10}, {372, 5},
                    {390, 5},  {390, 10}, {393, 10}, {395, 15}, {400, 15}, {400, height}, {0, height}});
}

} // namespace horolan::shape

void ShapeMainWindow(QWidget *mainWindow)
{
    install(mainWindow, horolan::shape::mainWindowOutline());
}

void ShapeWindow(QWidget *window)
{
    install(window, horolan::shape::windowOutline(window->height()));
}

void UnshapeWindow(QWidget *window)
{
    window->clearMask();
    // The widget forgets its mask even while it has no native window of its
    // own; the native one, kept or made later, must forget it as well.
    if (QWindow *native = window->windowHandle())
        native->setMask(QRegion());
}
