/*
 * Checks a button made of a face and a contour: how its colours fade, how its shape follows the
 * mouse, when it clicks and what assistive technology reads. Entering starts the fade-out timer,
 * which brightens the face step by step; leaving starts the fade-in timer, which darkens it again.
 * The fixture's registry hands step and interval to its buttons. Tests either let the timers run
 * inside waitFor or call the step methods directly to see the colours in between. atRest() also
 * holds at the bright end, so colours are checked apart from it.
 */
#include "shell/FadeButton.h"

#include "WidgetTestSupport.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using horolan::fade::Rgb;
using horolan::test::enter;
using horolan::test::leave;

namespace {

// The background and text colours a button has once it has darkened, whatever its base.
constexpr Rgb Rest{0, 128, 0};
constexpr Rgb RestText{0, 255, 0};
constexpr Rgb Black{0, 0, 0};

// The condition is tested before each sleep, so one already met returns at once. Time is counted
// in sleeps of 5 ms: with 2000, the call gives up at 2005, after 401 sleeps. qWait runs the event
// loop, without which the fade timers would not tick.
bool waitFor(const std::function<bool()> &done, int ms = 2000)
{
    for (int waited = 0; !done(); waited += 5) {
        if (waited > ms)
            return false;
        QTest::qWait(5);
    }
    return true;
}

struct Shape {
    QRect geometry;
    int pixelSize;
    friend bool operator==(const Shape &, const Shape &) = default;
};

Shape shapeOf(const FadeButton &button)
{
    return {button.face()->geometry(), button.face()->font().pixelSize()};
}

class FadeButtonTest : public ::testing::Test {
protected:
    QWidget window;
    FadeButtons registry;

    // The button joins the registry at once, so it takes the current interval and follows later
    // changes.
    FadeButton *make(int number, FadeButton::ContourMouse contour = FadeButton::ContourMouse::PressRelease,
                     QRect face = {252, 47, 136, 16}, bool fadesAtStart = false)
    {
        auto *button = new FadeButton(&window, number, face, QStringLiteral("Options"), QStringLiteral("Hint"),
                                      {.contour = contour, .fadesAtStart = fadesAtStart});
        registry.add(button);
        return button;
    }
    // The window holds the faces used here, which reach to 374 + 14 = 388 of its 400 pixels. Ticks
    // of 1 ms keep the fades short.
    void SetUp() override
    {
        window.resize(400, 145);
        registry.setInterval(1);
    }
};

TEST_F(FadeButtonTest, HoverBrightensInTimedStepsAndLeavingFadesBackToRest)
{
    struct Case {
        Rgb base;
        int step;
        Rgb top;
    };
    const Case cases[] = {
        {Rest, 10, {120, 248, 120}}, // the main window's buttons: dark green text at the top
        {Black, 10, {120, 248, 120}},
        {Black, 50, {100, 228, 100}},
    };
    int number = 1;
    for (const Case &c : cases) {
        FadeButton *button = make(number++);
        button->setBase(c.base);
        registry.setStep(c.step);
        // Each step paints at once; count the paints of the face.
        int steps = 0;
        // The lambda refers to this round's counter while the button lives on, so this timer must
        // not tick after the round. No later round enters the same button.
        QObject::connect(button->fadeOutTimer(), &QTimer::timeout, [&steps] { ++steps; });

        enter(button->face());
        ASSERT_TRUE(waitFor([&] { return button->atRest(); }));
        EXPECT_EQ(button->background(), c.top);
        EXPECT_EQ(button->text(), c.base);
        // With step 10, green goes from 128 to 248 in 12 ticks; the 13th, which would pass 255,
        // changes no colour and stops the timer. With step 50 it reaches 228 in 2 and the third
        // stops.
        EXPECT_EQ(steps, c.step == 10 ? 13 : 3) << "ticks up to and with the stopping one";

        leave(button->face());
        EXPECT_TRUE(button->fadeInTimer()->isActive());
        ASSERT_TRUE(waitFor([&] { return button->atRest(); }));
        EXPECT_EQ(button->background(), Rest);
        EXPECT_EQ(button->text(), RestText);
    }
}

TEST_F(FadeButtonTest, EnterLeavePressAndReleaseChangeTheFaceByPixelsAndPoints)
{
    FadeButton *wide = make(1);
    FadeButton *small = make(7, FadeButton::ContourMouse::PressRelease, {354, 7, 14, 14});
    QFont bar = small->face()->font();
    bar.setPixelSize(19);
    small->face()->setFont(bar);
    for (FadeButton *button : {wide, small}) {
        const Shape built = shapeOf(*button);
        const QRect g = built.geometry;
        // 13 pixels are 10 points, 19 are 14: two points more are 16 and 21
        // pixels, one point less 12 and 17.
        const int up = built.pixelSize == 13 ? 16 : 21;
        const int pressed = built.pixelSize == 13 ? 12 : 17;
        // Pressed while entered, both changes add up: 10 + 2 - 1 = 11 points are 15 pixels, and 14
        // + 2 - 1 = 15 points are 20.
        const int pressedOver = built.pixelSize == 13 ? 15 : 20;

        enter(button->face());
        // The wide face {252, 47, 136, 16} becomes {251, 46, 138, 18} when entered and {251, 47,
        // 138, 16} when then pressed; pressed without entering it is {252, 48, 136, 14}.
        EXPECT_EQ(shapeOf(*button), (Shape{g.adjusted(-1, -1, 1, 1), up}));
        QTest::mousePress(button->face(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(shapeOf(*button), (Shape{g.adjusted(-1, 0, 1, 0), pressedOver}));
        QTest::mouseRelease(button->face(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(shapeOf(*button), (Shape{g.adjusted(-1, -1, 1, 1), up}));
        leave(button->face());
        // The shape must come back exactly although the font sizes are rounded on the way; a drift
        // would add up with every pass of the mouse.
        EXPECT_EQ(shapeOf(*button), built);

        QTest::mousePress(button->face(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(shapeOf(*button), (Shape{g.adjusted(0, 1, 0, -1), pressed}));
        QTest::mouseRelease(button->face(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(shapeOf(*button), built);
    }
}

// The skin walk puts face and contour on their places whatever the face's
// state; leaving afterwards must not leave it a pixel off its contour.
TEST_F(FadeButtonTest, AFaceMovedWithItsContourWhileEnteredComesBackCentredOnIt)
{
    FadeButton *button = make(10, FadeButton::ContourMouse::Inert, {374, 7, 14, 14});
    const QRect built = button->face()->geometry();
    const int contourTop = button->contour()->y();
    // Entered, the face lies at y 6 and is 16 high. The moves below end at y 7 with that height
    // kept, so merely adding the one pixel back would give 8; the built 7 comes from centring on
    // the contour.
    enter(button->face());
    for (const int shift : {-30, 0}) { // classic, then modern: each to its built top, as the walk does
        button->contour()->move(button->contour()->x(), contourTop + shift);
        button->face()->move(button->face()->x(), built.y() + shift);
    }
    leave(button->face());
    EXPECT_EQ(button->face()->geometry(), built);
}

TEST_F(FadeButtonTest, OnlyTheLeftButtonPushesAndClicks)
{
    FadeButton *button = make(1);
    QSignalSpy clicks(button, &FadeButton::clicked);
    const Shape built = shapeOf(*button);
    for (const Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(button->face(), other, {}, QPoint(5, 5));
        EXPECT_EQ(shapeOf(*button), built);
        QTest::mouseRelease(button->face(), other, {}, QPoint(5, 5));
        EXPECT_EQ(shapeOf(*button), built);
    }
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_TRUE(button->atRest());
    QTest::mouseClick(button->face(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.count(), 1);
    // Pressed on the face, released off it: no click.
    QTest::mousePress(button->face(), Qt::LeftButton, {}, QPoint(5, 5));
    // 200 lies beyond the face's 136 pixels. The release still goes to the face, which must take
    // its shape back without a click.
    QTest::mouseRelease(button->face(), Qt::LeftButton, {}, QPoint(200, 5));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(shapeOf(*button), built);
}

TEST_F(FadeButtonTest, TheContourPushesTheFaceAndClicksOnlyWhereBound)
{
    struct Case {
        FadeButton::ContourMouse mouse;
        bool pushes;
        bool clicks;
    };
    const Case cases[] = {
        {FadeButton::ContourMouse::PressRelease, true, false},     // 1 to 7, 9
        {FadeButton::ContourMouse::PressReleaseClick, true, true}, // 8
        {FadeButton::ContourMouse::Inert, false, false},           // 10 to 13
    };
    // The mode passed to make decides, not the number: the rounds use buttons 1, 2 and 3.
    int number = 1;
    for (const Case &c : cases) {
        FadeButton *button = make(number++, c.mouse);
        QSignalSpy clicks(button, &FadeButton::clicked);
        const Shape built = shapeOf(*button);
        QTest::mousePress(button->contour(), Qt::LeftButton, {}, QPoint(1, 1));
        EXPECT_EQ(shapeOf(*button).geometry != built.geometry, c.pushes) << number;
        QTest::mouseRelease(button->contour(), Qt::LeftButton, {}, QPoint(1, 1));
        EXPECT_EQ(shapeOf(*button), built) << number;
        EXPECT_EQ(clicks.count(), c.clicks ? 1 : 0) << number;
        QTest::mouseClick(button->contour(), Qt::RightButton, {}, QPoint(1, 1));
        EXPECT_EQ(clicks.count(), c.clicks ? 1 : 0) << number;
    }
}

TEST_F(FadeButtonTest, ReEnteringWhileDarkeningGoesOnToRest)
{
    FadeButton *button = make(1);
    button->setBase(Rest);
    registry.setStep(10);
    enter(button->face());
    ASSERT_TRUE(waitFor([&] { return button->atRest(); }));

    // Slow ticks, driven by hand.
    registry.setInterval(50);
    leave(button->face());
    button->fadeInStep();
    button->fadeInStep();
    EXPECT_EQ(button->background(), (Rgb{100, 228, 100}));
    // Entering starts the brightening timer but leaves the darkening one running. The next
    // darkening step stops the brightening and goes on, so the button ends at rest although the
    // mouse is over it.
    enter(button->face());
    EXPECT_TRUE(button->fadeOutTimer()->isActive());
    button->fadeOutStep(); // at most one brightening tick in between
    EXPECT_EQ(button->background(), (Rgb{110, 238, 110}));
    button->fadeInStep();
    EXPECT_FALSE(button->fadeOutTimer()->isActive());
    EXPECT_EQ(button->background(), (Rgb{100, 228, 100}));
    registry.setInterval(1);
    ASSERT_TRUE(waitFor([&] { return button->atRest(); }));
    EXPECT_EQ(button->background(), Rest);
    EXPECT_EQ(button->text(), RestText);
}

TEST_F(FadeButtonTest, AStepChangedHalfwayAppliesAtTheNextTick)
{
    FadeButton *button = make(1);
    registry.setInterval(50);
    registry.setStep(10);
    enter(button->face());
    for (int i = 0; i < 6; ++i)
        button->fadeOutStep();
    // Six steps of 10 up from {0, 128, 0}. One step of 50 then gives {110, 238, 110}; another
    // would take green to 288, so that tick stops the timer instead.
    ASSERT_EQ(button->background(), (Rgb{60, 188, 60}));
    registry.setStep(50);
    button->fadeOutStep();
    EXPECT_EQ(button->background(), (Rgb{110, 238, 110}));
    button->fadeOutStep();
    EXPECT_FALSE(button->fadeOutTimer()->isActive());
}

TEST_F(FadeButtonTest, ButtonsThatFadeAtStartSettleToRestFromTheirBuiltColours)
{
    FadeButton *button = make(8, FadeButton::ContourMouse::PressReleaseClick, {374, 7, 14, 14}, true);
    button->setText({100, 255, 0});
    // Both timers run from the start. As after re-entering, darkening stops brightening, so the
    // button reaches rest without any mouse event.
    EXPECT_TRUE(button->fadeOutTimer()->isActive());
    EXPECT_TRUE(button->fadeInTimer()->isActive());
    ASSERT_TRUE(waitFor([&] { return button->atRest(); }));
    EXPECT_EQ(button->background(), Rest);
    EXPECT_EQ(button->text(), RestText);
}

TEST_F(FadeButtonTest, TheRegistrySetsEveryTimerAndLeavesAnUnchangedIntervalRunning)
{
    FadeButton *b3 = make(3);
    FadeButton *b1 = make(1);
    registry.setInterval(37);
    // Added as 3, then 1, yet listed by number.
    EXPECT_EQ(registry.buttons(), (QList<FadeButton *>{b1, b3}));
    for (FadeButton *b : registry.buttons())
        for (QTimer *timer : {b->fadeOutTimer(), b->fadeInTimer()})
            EXPECT_EQ(timer->interval(), 37);
    FadeButton *late = make(5);
    EXPECT_EQ(late->fadeInTimer()->interval(), 37) << "a new member takes the current interval";

    b1->fadeOutTimer()->start();
    QTest::qWait(20);
    // About 17 of the 37 ms are left by now; a restart would put the full 37 back.
    const int left = b1->fadeOutTimer()->remainingTime();
    registry.setInterval(37);
    EXPECT_LE(b1->fadeOutTimer()->remainingTime(), left) << "not restarted";
}

TEST_F(FadeButtonTest, AFaceIsAPushButtonForAssistiveTechnology)
{
    FadeButton *options = make(1);
    FadeButton *bar = new FadeButton(&window, 7, {354, 7, 14, 14}, QStringLiteral(" "), QStringLiteral("Minimize"));
    QSignalSpy clicks(options, &FadeButton::clicked);

    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(options->face());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Options"));
    ASSERT_NE(face->actionInterface(), nullptr);
    EXPECT_TRUE(face->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks.count(), 1);
    options->face()->setText(QStringLiteral("Hide Calcul"));
    // The name follows the face's present text, so a changed caption is read through the same
    // interface.
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Hide Calcul"));

    QAccessibleInterface *minimise = QAccessible::queryAccessibleInterface(bar->face());
    EXPECT_EQ(minimise->text(QAccessible::Name), QStringLiteral("Minimize")) << "a blank caption reads as its hint";
    EXPECT_EQ(options->face()->focusPolicy(), Qt::NoFocus);
}

} // namespace
