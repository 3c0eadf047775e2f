#include "app/Session.h"
#include "settings/Options.h"
#include "timekeeping/IniStore.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace horolan::test;

namespace {

// The session's timer and socket want an application object, no display.
struct CoreApplication : ::testing::Environment {
    int argc = 1;
    char name[8] = "session";
    char *argv[2] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    void SetUp() override { app = std::make_unique<QCoreApplication>(argc, argv); }
    void TearDown() override { app.reset(); }
};
const auto *const coreApplication = ::testing::AddGlobalTestEnvironment(new CoreApplication);

// A session over a data file of its own, with fake clocks; no
// single-instance lock.
struct SessionTest : ::testing::Test {
    DataFileSetting data;
    StartupEnvironment env;
    horolan::Options options;
    std::unique_ptr<Session> session;

    void SetUp() override
    {
        env.dataFilePath = data.path;
        env.format = data.format;
        env.ticks = &data.ticks;
        env.days = &data.days;
    }
    void start()
    {
        session = std::make_unique<Session>(env, options);
        session->startCounting();
        session->endStartSequence();
    }
    QTimer *tickTimer() const { return session->findChild<QTimer *>(QStringLiteral("TimerCalcul")); }
    QString stored(const char *day = "15.03.2026") const
    {
        return horolan::IniStore(data.path).readString("data", QLatin1String(day), "");
    }
    // Writes fail from here on: the file's place is taken by a folder.
    void breakTheFile() const
    {
        QFile::remove(data.path);
        QDir(data.dir.path()).mkdir(QFileInfo(data.path).fileName());
    }
};

} // namespace

// The counting runs with no window at all: a tick that finds a new day
// tells its figures once, then the refresh, which sees the time it booked.
TEST_F(SessionTest, CountsWithoutAWindowAndRefreshesAfterTheTickAtAChangeOfDay)
{
    session = std::make_unique<Session>(env, options);
    ASSERT_FALSE(session->isSecondInstance());
    QStringList heard; // what the windows would be told, in order
    const auto said = [&heard] { return heard.join(" | ").toStdString(); };
    QObject::connect(session.get(), &Session::dayChanged, [&] { heard << "day"; });
    QObject::connect(session.get(), &Session::refreshed, [&] { heard << "refreshed"; });
    QObject::connect(session.get(), &Session::ticked,
                     [&](const horolan::Figures &figures) { heard << "ticked " + figures.today; });

    session->startCounting();
    session->endStartSequence();
    EXPECT_EQ(said(), "day | ticked 00:00:00 | refreshed") << "the first tick";
    heard.clear();
    data.ticks.advanceMinutes(60);
    session->tick();
    EXPECT_EQ(said(), "ticked 01:00:00");
    heard.clear();

    data.days.day = data.days.day.addDays(1);
    data.days.sinceMidnight = 60000;
    data.ticks.advanceMinutes(2);
    session->tick();
    EXPECT_EQ(said(), "day | ticked 00:01:00 | refreshed") << "once, the refresh after the booking";
    EXPECT_EQ(stored("16.03.2026"), "0.016");
}

// Whichever end comes first (exit, a signal, the lost display, the
// destructor) books the last minutes; the others find them booked.
TEST_F(SessionTest, EveryEndBooksTheFinalTickOnceAndStopsTheTicks)
{
    start();
    data.ticks.advanceMinutes(60);
    session->end();
    EXPECT_EQ(stored(), "1");
    EXPECT_FALSE(tickTimer()->isActive());
    data.ticks.advanceMinutes(60);
    session->end();
    session.reset();
    EXPECT_EQ(stored(), "1");
}

// The session shows nothing itself: a failure leaves as a signal, once per
// cause, and a failed timed tick leaves the timer running for the retry.
TEST_F(SessionTest, FailedWritesAreToldAsSignals)
{
    start();
    QSignalSpy writeFailed(session.get(), &Session::writeFailed);
    QSignalSpy finalTickFailed(session.get(), &Session::finalTickFailed);
    breakTheFile();
    const QString unwritable = "Unable to write to " + data.path;
    for (int i = 0; i < 2; ++i) {
        data.ticks.advanceMinutes(1);
        session->tick();
    }
    ASSERT_EQ(writeFailed.size(), 2);
    EXPECT_EQ(writeFailed.at(0).at(0).toString(), unwritable);
    EXPECT_TRUE(tickTimer()->isActive());

    session->end(); // the tick and the choices fail alike
    ASSERT_EQ(finalTickFailed.size(), 1);
    EXPECT_EQ(finalTickFailed.at(0).at(0).toString(), unwritable);
}

// A fatal start error is told; ending the program is its owner's call.
TEST_F(SessionTest, AFailedStartIsToldAndStopsTheTicksWithoutWriting)
{
    QDir(data.dir.path()).mkdir(QFileInfo(data.path).fileName());
    session = std::make_unique<Session>(env, options);
    QStringList failed;
    QObject::connect(session.get(), &Session::failed,
                     [&failed](const horolan::StartFailure &failure) { failed << failure.title; });
    session->startCounting();
    session->endStartSequence();
    EXPECT_EQ(failed, QStringList{"File Error"});
    EXPECT_FALSE(tickTimer()->isActive());
}
