#include "shell/WindowShape.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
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

constexpr const char *CutterName = "outlineCutter";

// Clears what the window and its controls painted outside the outline. A
// top-level's mask clips no painting of its own, a child's does not reach
// its parent: so the last child, over the whole window and deaf to input,
// does it.
class OutlineCutter : public QWidget {
public:
    explicit OutlineCutter(QWidget *window) : QWidget(window)
    {
        setObjectName(QLatin1String(CutterName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        window->installEventFilter(this);
    }

    void setOutline(const QRegion &outline) { outline_ = outline; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        for (const QRect &rect : QRegion(rect()).subtracted(outline_))
            painter.fillRect(rect, Qt::transparent);
    }

private:
    QRegion outline_;
};

OutlineCutter *cutterOf(QWidget *window)
{
    return window->findChild<OutlineCutter *>(QLatin1String(CutterName), Qt::FindDirectChildrenOnly);
}

void install(QWidget *window, const QRegion &region)
{
    horolan::shape::install(window, region, horolan::shape::platformCut());
}

} // namespace

namespace horolan::shape {

QRegion mainWindowOutline()
{
    return outline({{0, 15},   {5, 15},   {7, 10},   {10, 10},  {29, 10},  {31, 15},   {100, 15}, {120, 0},  {280, 0},
                    {300, 15}, {347, 15}, {349, 10}, {352, 10}, {352, 5},  {370, 5},   {370, 10}, {372, 10}, {372, 5},
                    {390, 5},  {390, 10}, {393, 10}, {395, 15}, {400, 15}, {400, 280}, {0, 280}});
}

QRegion windowOutline(int height)
{
    return outline({{0, 15},  {5, 15},   {7, 10},   {10, 10},  {29, 10},  {31, 15},      {100, 15},
                    {120, 0}, {280, 0},  {300, 15}, {367, 15}, {369, 10}, {372, 10},     {372, 5},
                    {390, 5}, {390, 10}, {393, 10}, {395, 15}, {400, 15}, {400, height}, {0, height}});
}

Cut platformCut()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ? Cut::Drawn : Cut::ByWindowSystem;
}

void install(QWidget *window, const QRegion &outline, Cut cut)
{
    if (cut == Cut::Drawn) {
        window->setAttribute(Qt::WA_TranslucentBackground);
        OutlineCutter *cutter = cutterOf(window);
        if (!cutter)
            cutter = new OutlineCutter(window);
        cutter->setOutline(outline);
        cutter->setGeometry(window->rect());
        cutter->show();
        cutter->raise(); // above controls added since
        // Repaints leave out what lies outside a window's mask, which may
        // still hold what was painted there before the cut: so the whole
        // window once without one.
        window->clearMask();
        window->repaint();
    }
    window->setMask(outline);
    window->repaint();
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
    if (QWidget *cutter = cutterOf(window)) {
        delete cutter;
        window->setAttribute(Qt::WA_TranslucentBackground, false);
        window->setAttribute(Qt::WA_NoSystemBackground, false); // set along with it, not taken off with it
    }
    // The widget forgets its mask even while it has no native window of its
    // own; the native one, kept or made later, must forget it as well.
    if (QWindow *native = window->windowHandle())
        native->setMask(QRegion());
}
