/*
 * Checks the outlines that give the windows their shape and the dragging that moves them. Outlines
 * are probed at chosen pixels, first as regions and masks, then as the pixels really painted when
 * the outline is drawn instead of cut by the window system. The drag tests register some widgets
 * of a frameless window as surfaces, send mouse events to them and compare the window's position
 * before and after. Tests that grab pixels or send mouse events first wait until the window is
 * exposed.
 */
#include "shell/WindowDrag.h"
#include "shell/WindowShape.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct Point {
    int x, y;
    bool inside;
};

TEST(WindowShape, TheMainWindowOutlineHasTheTabAndTwoPadsAndReachesBelowAnyHeight)
{
    const QRegion outline = horolan::shape::mainWindowOutline();
    // The outline is 400 wide and 280 high, so column 399 and row 279 are the last inside. For the
    // tab's slant, at y = 10 the edge lies near x = 107, which puts 110 inside; at y = 1 it lies
    // near 119, which leaves 105 outside.
    const Point points[] = {
        {0, 15, true},   {0, 14, false},   {399, 279, true}, {400, 100, false}, {0, 280, false},
        {200, 0, true},  {105, 1, false},  {110, 10, true},  {50, 12, false}, // tab slants from (100,15) to (120,0)
        {20, 6, true},   {13, 5, false},   {8, 12, true},    {31, 12, false}, // ellipse and pad over the icon
        {360, 5, true},  {380, 5, true},   {371, 7, false},  {391, 7, false}, // two pads behind the title buttons
        {350, 12, true}, {346, 12, false}, {394, 14, true},  {200, 213, true},
    };
    for (const Point &p : points)
        EXPECT_EQ(outline.contains(QPoint(p.x, p.y)), p.inside) << p.x << "," << p.y;
}

TEST(WindowShape, OtherWindowsHaveOnePadAndEndAtTheirCurrentHeight)
{
    for (const int height : {25, 180, 300, 360}) {
        QWidget window;
        // The size must be set before shaping, because the outline is made for the height the
        // window has at that moment.
        window.resize(400, height);
        ShapeWindow(&window);
        const QRegion outline = window.mask();
        // The point (360, 5) is inside the main window's outline but outside this one, which has
        // only the right-hand pad.
        const Point points[] = {
            {0, 15, true},    {399, height - 1, true}, {0, height, false}, {200, 0, true},
            {20, 6, true},    {380, 5, true},          {360, 5, false},    {371, 12, true},
            {366, 12, false}, {360, 14, false},        {10, 20, true},
        };
        for (const Point &p : points)
            EXPECT_EQ(outline.contains(QPoint(p.x, p.y)), p.inside) << height << ": " << p.x << "," << p.y;
        // The tab touches row 0 and the body spans the full width, so the bounds equal the window
        // at each height.
        EXPECT_EQ(outline.boundingRect(), QRect(0, 0, 400, height));
    }
}

// The window's pixels as painted into its backing store, without the window
// system's cut: what a Wayland compositor is given. This platform's store has
// no alpha channel, so what the outline clears shows black.
QImage storedPixels(QWidget &window)
{
    // Paints at once instead of queueing an update, so the grab sees the present state.
    window.repaint();
    return window.screen()->grabWindow(window.winId()).toImage();
}

bool cleared(QRgb pixel)
{
    // The mask drops the alpha bits, so opaque black counts as cleared too. The colours painted in
    // the test must therefore not be black.
    return qAlpha(pixel) == 0 || (pixel & RGB_MASK) == 0;
}

// Where the window system cuts no shape: what the window and its controls
// paint is seen inside the outline only, and everywhere again once it is off.
TEST(WindowShape, ADrawnOutlineClearsTheWindowOutsideItUntilTakenOff)
{
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.resize(400, 145);
    window.setAutoFillBackground(true);
    window.setPalette(QPalette(Qt::green));
    auto *picture = new QLabel(&window); // a background picture over the whole window
    picture->setAutoFillBackground(true);
    // A different green from the window's own, so the final check can tell that the child covering
    // the window is seen, not the background beneath it.
    picture->setPalette(QPalette(Qt::darkGreen));
    picture->setGeometry(window.rect());
    const QRegion outline = horolan::shape::windowOutline(145);
    // The drawn form is asked for explicitly, so that this path is tested whatever the platform
    // would choose.
    horolan::shape::install(&window, outline, horolan::shape::Cut::Drawn);
    (new QLabel(QStringLiteral("added later"), &window))->setGeometry(150, 100, 100, 20); // built after the outline
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const Point points[] = {{0, 0, false}, {50, 12, false}, {399, 2, false}, {371, 7, false},
                            {0, 15, true}, {200, 0, true},  {20, 6, true},   {399, 144, true}};
    const QImage drawn = storedPixels(window);
    for (const Point &p : points)
        EXPECT_EQ(cleared(drawn.pixel(p.x, p.y)), !p.inside) << p.x << "," << p.y;
    EXPECT_EQ(window.mask(), outline);
    EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));

    UnshapeWindow(&window);
    const QImage plain = storedPixels(window);
    // Points inside and outside alike must show the picture again; a pixel left clear or showing
    // the window's lighter green fails.
    for (const Point &p : points)
        EXPECT_EQ(plain.pixel(p.x, p.y), QColor(Qt::darkGreen).rgb()) << "unshaped " << p.x << "," << p.y;
    EXPECT_FALSE(window.testAttribute(Qt::WA_TranslucentBackground));
}

// The labels and the field are children of window, which deletes them; nothing here deletes them
// itself. The figure field and the icon are deliberately left unregistered as surfaces.
class WindowDragTest : public ::testing::Test {
protected:
    QWidget window;
    QLabel *title = new QLabel(&window);
    QLabel *body = new QLabel(QStringLiteral("Today"), &window);
    QLineEdit *figure = new QLineEdit(&window);
    QLabel *icon = new QLabel(&window);
    WindowDrag *drag = new WindowDrag(&window);
    bool easyMove = true;

    void SetUp() override
    {
        window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        window.setGeometry(100, 100, 400, 145);
        title->setGeometry(0, 0, 400, 25);
        icon->setGeometry(10, 5, 16, 20); // over the title, no surface
        body->setGeometry(10, 40, 80, 16);
        figure->setGeometry(110, 48, 131, 16);
        drag->addSurface(&window);
        drag->addSurface(title);
        drag->addSurface(body, WindowDrag::Surface::EasyMove);
        // Handed over as a function, so a test can switch easyMove between drags without
        // registering the surfaces again.
        drag->setEasyMove([this] { return easyMove; });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Press at from, move with the left button to to, release there.
    QPoint dragBy(QWidget *surface, QPoint from, QPoint by)
    {
        // Measured afresh for each drag, so cases can follow one another from wherever the last
        // one left the window.
        const QPoint start = window.pos();
        QTest::mousePress(surface, Qt::LeftButton, {}, from);
        QTest::mouseMove(surface, from + by);
        QTest::mouseRelease(surface, Qt::LeftButton, {}, from + by);
        return window.pos() - start;
    }
};

TEST_F(WindowDragTest, SurfacesMoveTheWindowByThePointersDeltaAsEasyMoveAllows)
{
    struct Case {
        const char *what;
        QWidget *surface;
        QPoint at;
        bool easy;
        bool moves;
    };
    // The title and the window's own surface move it whatever the option says, the row title only
    // with easy move on. The last two are no surfaces, and a press on them must not drag through
    // to what lies beneath.
    const Case cases[] = {
        {"title", title, {200, 10}, false, true},
        {"title", title, {200, 10}, true, true},
        {"own surface", &window, {300, 100}, false, true},
        {"row title, easy move on", body, {5, 5}, true, true},
        {"row title, easy move off", body, {5, 5}, false, false},
        {"figure field", figure, {5, 5}, true, false},
        {"icon over the title", icon, {5, 5}, true, false},
    };
    for (const Case &c : cases) {
        easyMove = c.easy;
        const QPoint moved = dragBy(c.surface, c.at, {37, -21});
        EXPECT_EQ(moved, c.moves ? QPoint(37, -21) : QPoint(0, 0)) << c.what;
        EXPECT_FALSE(drag->dragging()) << c.what;
    }
}

TEST_F(WindowDragTest, OnlyMovesWithTheLeftButtonHeldAfterAPressCount)
{
    const QPoint start = window.pos();
    QTest::mouseMove(title, {50, 10});
    EXPECT_EQ(window.pos(), start);

    // Any button anchors; only the left one's moves drag.
    QTest::mousePress(title, Qt::RightButton, {}, {50, 10});
    EXPECT_TRUE(drag->dragging());
    EXPECT_EQ(drag->anchor(), QPoint(50, 10));
    // Calls the drag directly to choose the button reported with the move, apart from the one that
    // was pressed.
    drag->move({80, 10}, Qt::RightButton);
    EXPECT_EQ(window.pos(), start);
    drag->move({80, 10}, Qt::LeftButton);
    // The distance is counted from the anchor: 80 - 50 = 30 to the right.
    EXPECT_EQ(window.pos(), start + QPoint(30, 0));
    QTest::mouseRelease(title, Qt::RightButton, {}, {50, 10});
    // The release has dropped the anchor; were it still held, this move would shift the window
    // again.
    drag->move({90, 10}, Qt::LeftButton);
    EXPECT_EQ(window.pos(), start + QPoint(30, 0)) << "released";

    // Nothing clamps the window to the screen.
    window.move(-300, -50);
    // From (-300, -50) the drag by (-40, -30) ends at (-340, -80), with no part of the movement
    // held back.
    EXPECT_EQ(dragBy(title, {350, 10}, {-40, -30}), QPoint(-40, -30));
    EXPECT_EQ(window.pos(), QPoint(-340, -80));
}

} // namespace
