// The Wayland idle source against the tests' compositor: what the desktop
// test cannot reach, a new threshold while idle and a compositor that goes.
#include "presence/WaylandIdleNotify.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using horolan::presence::WaylandIdleNotify;

namespace {

// Runs the tests' compositor as a child process and talks to it in lines: cues go to its input,
// reports come back on its output. The start is not waited for, so a test has to hear "ready"
// before it connects.
class Compositor {
public:
    explicit Compositor(const QString &runtime, const QStringList &arguments = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.insert("WAYLAND_DISPLAY", Name);
        process_.setProcessEnvironment(env);
        process_.start(QStringLiteral(HOROLAN_IDLE_COMPOSITOR), arguments);
    }
    // Closing the input comes first, and a child still running after five seconds is killed.
    ~Compositor()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000))
            process_.kill();
    }

    // One wait may bring just part of a line, so it repeats under a single ten-second deadline. On
    // a timeout the result is whatever arrived, often empty, and the caller's comparison fails.
    QString heard()
    {
        const QDeadlineTimer deadline(10000);
        while (!process_.canReadLine() && !deadline.hasExpired())
            process_.waitForReadyRead(int(deadline.remainingTime()));
        return QString::fromUtf8(process_.readLine()).trimmed();
    }
    // Returns the next unread line, so reports already due must be heard first or they are taken
    // for the answer.
    QString cue(const char *word)
    {
        process_.write(QByteArray(word) + '\n');
        return heard();
    }
    void end()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }

    // Used for the child and for the test's own environment, so that both sides meet at the same
    // socket.
    static constexpr const char *Name = "wayland-unit";

private:
    QProcess process_;
};

class WaylandIdleNotifyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        qputenv("WAYLAND_DISPLAY", Compositor::Name);
    }

    // QCoreApplication keeps referring to argc and argv, so they are declared before app and
    // outlive it.
    int argc = 1;
    char name[5] = "test";
    char *argv[1] = {name};
    QCoreApplication app{argc, argv};
    QTemporaryDir runtime;
};

TEST_F(WaylandIdleNotifyTest, ANewThresholdWhileIdleEndsTheStretchAndCountsFromThen)
{
    Compositor compositor(runtime.path());
    ASSERT_EQ(compositor.heard(), "ready");
    const std::unique_ptr<WaylandIdleNotify> watch = WaylandIdleNotify::create();
    ASSERT_TRUE(watch);
    QSignalSpy idle(watch.get(), &WaylandIdleNotify::idleReached), input(watch.get(), &WaylandIdleNotify::inputAgain);
    watch->setThresholdMs(60000);
    ASSERT_EQ(compositor.heard(), "notification 60000");
    watch->setThresholdMs(60000); // unchanged: the same notification
    // A second notification would have put its own report ahead of this answer.
    ASSERT_EQ(compositor.cue("idled"), "idled");
    ASSERT_TRUE(idle.wait(10000));
    EXPECT_EQ(idle.takeFirst().at(0).toULongLong(), 60000u);

    // The new notification starts as not idle: the stretch ends there.
    watch->setThresholdMs(120000);
    // No event loop has run since the call, so inputAgain comes from within setThresholdMs itself.
    EXPECT_EQ(input.count(), 1);
    ASSERT_EQ(compositor.heard(), "notification 120000");
    // The old notification is gone, the new one not idle: nothing for this.
    ASSERT_EQ(compositor.cue("resumed"), "resumed");
    ASSERT_EQ(compositor.cue("idled"), "idled");
    ASSERT_TRUE(idle.wait(10000));
    EXPECT_EQ(idle.takeFirst().at(0).toULongLong(), 120000u);
    // The "resumed" cue went out before "idled", so a stray signal for it would have arrived by
    // now.
    EXPECT_EQ(input.count(), 1);
    ASSERT_EQ(compositor.cue("resumed"), "resumed");
    ASSERT_TRUE(input.wait(10000));
}

TEST_F(WaylandIdleNotifyTest, ACompositorThatGoesLeavesAWatchThatEndsQuietly)
{
    Compositor compositor(runtime.path());
    ASSERT_EQ(compositor.heard(), "ready");
    std::unique_ptr<WaylandIdleNotify> watch = WaylandIdleNotify::create();
    ASSERT_TRUE(watch);
    QSignalSpy idle(watch.get(), &WaylandIdleNotify::idleReached);
    watch->setThresholdMs(60000);
    ASSERT_EQ(compositor.heard(), "notification 60000");
    compositor.end();
    // The wait runs the event loop, which gives the watch time to notice the closed connection.
    EXPECT_FALSE(idle.wait(300));
    watch->setThresholdMs(120000); // on a dead connection
    watch.reset();
}

TEST_F(WaylandIdleNotifyTest, NoWatchWithoutIdleNotificationsOrWithoutACompositor)
{
    EXPECT_FALSE(WaylandIdleNotify::offeredHere()); // nobody listens on the socket yet
    EXPECT_FALSE(WaylandIdleNotify::create());
    Compositor compositor(runtime.path(), {"--no-idle-notifier"});
    ASSERT_EQ(compositor.heard(), "ready");
    EXPECT_FALSE(WaylandIdleNotify::offeredHere());
    EXPECT_FALSE(WaylandIdleNotify::create());
    // Matches the two calls above: both reached this compositor, so their refusal comes from the
    // absent idle notifier and not from a failed connection.
    ASSERT_EQ(compositor.cue("clients"), "clients 2");
}

} // namespace
