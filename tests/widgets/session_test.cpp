#include "app/Session.h"
#include "settings/Options.h"

#include "WidgetTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace horolan::test;

// The counting runs with no window at all: a change of day refreshes inside
// the session's own tick, which then shows the figures it left.
TEST(Session, CountsWithoutAWindowAndRefreshesInsideTheTickAtAChangeOfDay)
{
    TestEnvironment t;
    horolan::Options options;
    Session session(t.env, options);
    ASSERT_FALSE(session.isSecondInstance());
    QStringList heard; // what the windows would be told, in order
    const auto said = [&heard] { return heard.join(" | ").toStdString(); };
    QObject::connect(&session, &Session::dayChanged, [&] { heard << "day"; });
    QObject::connect(&session, &Session::refreshed, [&] { heard << "refreshed"; });
    QObject::connect(&session, &Session::ticked,
                     [&](const horolan::Figures &figures) { heard << "ticked " + figures.today; });

    session.startCounting();
    session.endStartSequence();
    EXPECT_EQ(said(), "day | ticked 00:00:00 | refreshed | ticked 00:00:00") << "the first tick";
    heard.clear();
    t.ticks.advanceMinutes(60);
    session.TimerCalculTimer();
    EXPECT_EQ(said(), "ticked 01:00:00");
    heard.clear();

    t.days.day = t.days.day.addDays(1);
    t.days.sinceMidnight = 60000;
    t.ticks.advanceMinutes(2);
    session.TimerCalculTimer();
    EXPECT_EQ(said(), "day | ticked 00:00:00 | refreshed | ticked 00:01:00");
    EXPECT_EQ(horolan::IniStore(t.env.dataFilePath).readString("data", "16.03.2026", ""), "0.016");
}
