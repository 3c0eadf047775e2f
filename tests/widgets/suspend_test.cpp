#include "settings/Options.h"
#include "shell/TForm1.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace horolan::test;

namespace {

// Ticks at 10:00 and 10:01 on a one-minute interval, a suspend at 10:01:40,
// a resume at 12:00 and the next tick a minute later.
struct Suspend : ::testing::Test {
    TestEnvironment t;
    horolan::Options options;
    std::unique_ptr<TForm1> form;

    void SetUp() override
    {
        form = std::make_unique<TForm1>(t.env, options);
        t.ticks.ms = form->timeKeeping().LastTick;
        form->TimerInitTimer(); // 10:00
        t.ticks.advanceMinutes(1);
        form->TimerCalculTimer(); // 10:01
    }
    double today() { return form->timeKeeping().TodayHours * 60; } // in minutes
};

TEST_F(Suspend, OptionOffBooksUpToTheSuspendAndRestartsTheIntervalAtTheResume)
{
    t.ticks.advanceMinutes(40 / 60.0);
    form->bookTimeBeforeSleep(); // 10:01:40
    EXPECT_NEAR(today(), 1 + 40 / 60.0, 1e-9);
    EXPECT_EQ(horolan::IniStore(t.env.dataFilePath).readString("data", "15.03.2026", ""), "0.027");
    EXPECT_FALSE(form->TimerCalcul->isActive());

    t.ticks.sleepMinutes(118 + 20 / 60.0);
    form->resumeCountingAfterSleep(); // 12:00
    EXPECT_TRUE(form->TimerCalcul->isActive());
    EXPECT_GT(form->TimerCalcul->remainingTime(), 59000); // a full interval from the resume
    t.ticks.advanceMinutes(1);
    form->TimerCalculTimer(); // 12:01
    EXPECT_NEAR(today(), 2 + 40 / 60.0, 1e-9);
}

TEST_F(Suspend, OptionOnCountsTheSleepAndChangesNothingAtTheEvents)
{
    options.setSuspendCount(true);
    form->timeKeeping().CountSleep = true;
    t.ticks.advanceMinutes(40 / 60.0);
    form->bookTimeBeforeSleep();
    EXPECT_TRUE(form->TimerCalcul->isActive());
    EXPECT_NEAR(today(), 1, 1e-9);
    t.ticks.sleepMinutes(118 + 20 / 60.0);
    form->resumeCountingAfterSleep();
    t.ticks.advanceMinutes(1);
    form->TimerCalculTimer(); // 12:01: from 10:01, the two hours asleep included
    EXPECT_NEAR(today(), 121, 1e-9);
}

TEST_F(Suspend, AResumeWithoutASuspendOrWithTheOptionTurnedOnMeanwhileRestartsCounting)
{
    t.ticks.advanceMinutes(0.5);
    form->resumeCountingAfterSleep(); // no suspend before: the base moves, nothing is lost or doubled
    t.ticks.advanceMinutes(1);
    form->TimerCalculTimer();
    EXPECT_NEAR(today(), 2, 1e-9);

    form->bookTimeBeforeSleep();
    EXPECT_FALSE(form->TimerCalcul->isActive());
    options.setSuspendCount(true); // turned on while asleep
    form->resumeCountingAfterSleep();
    EXPECT_TRUE(form->TimerCalcul->isActive());
}

} // namespace
