#include "shell/FadeSteps.h"

#include <gtest/gtest.h>

#include <vector>

using namespace horolan::fade;

namespace {

constexpr Rgb Black{0, 0, 0};

struct FadeRun {
    int ticks = 0; // ticks that changed the background
    Step last;     // the stopping tick
};

// Ticks until the stopping one, from the given colours.
template <typename StepFunction>
FadeRun runToStop(Rgb background, Rgb text, StepFunction step)
{
    FadeRun run;
    for (;;) {
        const Step next = step(background, text);
        if (next.stops) {
            run.last = next;
            return run;
        }
        ++run.ticks;
        background = next.background;
        text = next.text;
    }
}

FadeRun brightenFromRest(Rgb base, int step)
{
    return runToStop(RestBackground, RestText, [&](Rgb bg, Rgb text) { return brighten(bg, text, base, step); });
}

FadeRun darkenFrom(Rgb background, Rgb text, Rgb base, int step)
{
    return runToStop(background, text, [&](Rgb bg, Rgb t) { return darken(bg, t, base, step); });
}

} // namespace

TEST(FadeSteps, BrighteningFromRestStopsBelowWhiteAndTakesTheBaseAsText)
{
    struct Case {
        int step;
        int ticks;
        Rgb top;
    };
    const std::vector<Case> cases = {
        {10, 12, {120, 248, 120}},
        {50, 2, {100, 228, 100}},
        {1, 127, {127, 255, 127}},
    };
    for (const Case &c : cases) {
        for (const Rgb base : {RestBackground, Black}) {
            const FadeRun run = brightenFromRest(base, c.step);
            EXPECT_EQ(run.ticks, c.ticks) << "step " << c.step;
            EXPECT_EQ(run.last.background, c.top) << "step " << c.step;
            EXPECT_EQ(run.last.text, base) << "step " << c.step;
        }
        // And back: as many darkening ticks, then the rest colours.
        const FadeRun back = darkenFrom(c.top, RestBackground, RestBackground, c.step);
        EXPECT_EQ(back.ticks, c.ticks) << "step " << c.step;
        EXPECT_EQ(back.last.background, RestBackground);
        EXPECT_EQ(back.last.text, RestText);
    }
}

TEST(FadeSteps, DarkeningStopsWhenAnyChannelWouldFallBelowTheBase)
{
    struct Case {
        Rgb background;
        Rgb base;
        int step;
        bool stops;
    };
    const std::vector<Case> cases = {
        // From the top of a fade both bases give the same ticks.
        {{20, 148, 20}, RestBackground, 10, false},
        {{20, 148, 20}, Black, 10, false},
        {{10, 138, 10}, RestBackground, 10, false}, // lands exactly on the base
        {{0, 128, 0}, RestBackground, 10, true},
        {{0, 128, 0}, Black, 10, true},
        // Green above the base but red would go below zero.
        {{5, 200, 5}, RestBackground, 10, true},
        // Green alone decides with the recorded base, not with black.
        {{60, 130, 60}, RestBackground, 10, true},
        {{60, 130, 60}, Black, 10, false},
        {{0, 0, 0}, Black, 1, true},
    };
    for (const Case &c : cases) {
        const Step next = darken(c.background, {0, 0, 0}, c.base, c.step);
        EXPECT_EQ(next.stops, c.stops) << c.background.red << "," << c.background.green << " base " << c.base.green;
        if (c.stops) {
            EXPECT_EQ(next.background, RestBackground);
            EXPECT_EQ(next.text, RestText);
        } else {
            const Rgb down{c.background.red - c.step, c.background.green - c.step, c.background.blue - c.step};
            EXPECT_EQ(next.background, down);
            EXPECT_EQ(next.text, (Rgb{0, 0, 0})) << "the text keeps its colour";
        }
    }
}

TEST(FadeSteps, AStepChangedHalfwayCountsFromTheNextTick)
{
    Rgb background = RestBackground;
    for (int i = 0; i < 6; ++i)
        background = brighten(background, RestText, RestBackground, 10).background;
    ASSERT_EQ(background, (Rgb{60, 188, 60}));

    const Step bigger = brighten(background, RestText, RestBackground, 50);
    EXPECT_FALSE(bigger.stops);
    EXPECT_EQ(bigger.background, (Rgb{110, 238, 110}));
    const Step stop = brighten(bigger.background, RestText, RestBackground, 50);
    EXPECT_TRUE(stop.stops);
    EXPECT_EQ(stop.background, (Rgb{110, 238, 110}));

    // Darkening from there at 50: off the step grid of 10, it stops short of
    // the base and lands on the rest colours.
    EXPECT_EQ(darken(stop.background, RestBackground, RestBackground, 50).background, (Rgb{60, 188, 60}));
    EXPECT_EQ(darken({60, 188, 60}, RestBackground, RestBackground, 50).background, (Rgb{10, 138, 10}));
    const Step rest = darken({10, 138, 10}, RestBackground, RestBackground, 50);
    EXPECT_TRUE(rest.stops);
    EXPECT_EQ(rest.background, RestBackground);
}
