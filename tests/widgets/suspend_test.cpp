#include "settings/Options.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace horolan::test;

namespace {

// Ticks at 10:00 and 10:01 on a one-minute interval, a suspend at 10:01:40,
// a resume at 12:00 and the next tick a minute later.
struct Suspend : ::testing::Test {
    TestEnvironment t;
    std::unique_ptr<Program> program;
    Session *session = nullptr;

    void SetUp() override
    {
        program = std::make_unique<Program>(t.env);
        session = &program->session();
        t.ticks.ms = session->timeKeeping().lastTick();
        runStartSequence(*program); // 10:00
        t.ticks.advanceMinutes(1);
        session->tick(); // 10:01
    }
    double today() { return session->timeKeeping().figures().todayHours * 60; } // in minutes
};

TEST_F(Suspend, OptionOffBooksUpToTheSuspendAndRestartsTheIntervalAtTheResume)
{
    t.ticks.advanceMinutes(40 / 60.0);
    session->bookTimeBeforeSleep(); // 10:01:40
    EXPECT_NEAR(today(), 1 + 40 / 60.0, 1e-9);
    EXPECT_EQ(horolan::IniStore(t.env.dataFilePath).readString("data", "15.03.2026", ""), "0.027");
    EXPECT_FALSE(tickTimer(*session)->isActive());

    t.ticks.sleepMinutes(118 + 20 / 60.0);
    session->resumeCountingAfterSleep(); // 12:00
    EXPECT_TRUE(tickTimer(*session)->isActive());
    EXPECT_GT(tickTimer(*session)->remainingTime(), 59000); // a full interval from the resume
    t.ticks.advanceMinutes(1);
    session->tick(); // 12:01
    EXPECT_NEAR(today(), 2 + 40 / 60.0, 1e-9);
}

TEST_F(Suspend, OptionOnCountsTheSleepAndChangesNothingAtTheEvents)
{
    program->options().setSuspendCount(true);
    session->timeKeeping().setSleepCounts([on = true] { return on; });
    t.ticks.advanceMinutes(40 / 60.0);
    session->bookTimeBeforeSleep();
    EXPECT_TRUE(tickTimer(*session)->isActive());
    EXPECT_NEAR(today(), 1, 1e-9);
    t.ticks.sleepMinutes(118 + 20 / 60.0);
    session->resumeCountingAfterSleep();
    t.ticks.advanceMinutes(1);
    session->tick(); // 12:01: from 10:01, the two hours asleep included
    EXPECT_NEAR(today(), 121, 1e-9);
}

TEST_F(Suspend, AResumeWithoutASuspendOrWithTheOptionTurnedOnMeanwhileRestartsCounting)
{
    t.ticks.advanceMinutes(0.5);
    session->resumeCountingAfterSleep(); // no suspend before: the base moves, nothing is lost or doubled
    t.ticks.advanceMinutes(1);
    session->tick();
    EXPECT_NEAR(today(), 2, 1e-9);

    session->bookTimeBeforeSleep();
    EXPECT_FALSE(tickTimer(*session)->isActive());
    program->options().setSuspendCount(true); // turned on while asleep
    session->resumeCountingAfterSleep();
    EXPECT_TRUE(tickTimer(*session)->isActive());
}

} // namespace
