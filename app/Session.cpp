#include "app/Session.h"

#include "app/DataFileLock.h"
#include "app/SingleInstance.h"
#include "presence/PresenceMeter.h"
#include "settings/Options.h"
#include "timekeeping/WriteError.h"

#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <functional>

Session::Session(const StartupEnvironment &env, const horolan::Options &options, QObject *parent)
    : QObject(parent), options_(options), timeKeeping_(*env.ticks, *env.days, env.format), ticks_(*env.ticks),
      presenceWatches_(env.presenceWatches)
{
    timeKeeping_.setSleepCounts([this] { return options_.suspendCount(); });
    tickTimer_ = new QTimer(this);
    tickTimer_->setObjectName(QStringLiteral("TimerCalcul"));
    tickTimer_->setInterval(60000);
    // Each tick measures its own interval: it may come a little late and share a wake-up.
    tickTimer_->setTimerType(Qt::VeryCoarseTimer);
    connect(tickTimer_, &QTimer::timeout, this, &Session::tick);
    open(env);
    if (!secondInstance_)
        tickTimer_->start();
}

Session::~Session()
{
    end();
}

void Session::open(const StartupEnvironment &env)
{
    instance_ = std::make_unique<SingleInstance>(env.instanceFolder);
    if (!instance_->acquire()) {
        instance_->askFirstInstanceToShow();
        secondInstance_ = true;
        return;
    }
    // A data file that cannot be used safely is the fatal "File Error", untouched.
    const auto refuse = [this, &env](const QString &problem) {
        std::fprintf(stderr, "horolan: %s\n", problem.toLocal8Bit().constData());
        timeKeeping_.refuseDataFile(env.dataFilePath, problem);
    };
    if (!env.dataFileProblem.isEmpty()) {
        refuse(env.dataFileProblem);
        return;
    }
    dataFileLock_ = std::make_unique<DataFileLock>(env.dataFilePath);
    if (dataFileLock_->heldElsewhere()) {
        std::fprintf(stderr, "horolan: %s is in use by another running Horolan\n", qPrintable(env.dataFilePath));
        instance_->askFirstInstanceToShow();
        secondInstance_ = true;
        return;
    }
    connect(instance_.get(), &SingleInstance::showRequested, this, &Session::showRequested);
    if (!dataFileLock_->held()) {
        refuse(dataFileLock_->problem());
        return;
    }
    timeKeeping_.openDataFile(env.dataFilePath);
}

QString Session::dataFilePath() const
{
    return timeKeeping_.dataFile() ? timeKeeping_.dataFile()->fileName() : QString();
}

void Session::setRefreshInterval(int ms)
{
    // setInterval restarts a running timer even when the value is the same.
    if (tickTimer_->interval() != ms)
        tickTimer_->setInterval(ms);
}

void Session::startCounting()
{
    // A start that ends on its error leaves the data file as it found it.
    if (!timeKeeping_.startFailed())
        bookTick();
}

void Session::endStartSequence()
{
    if (const std::optional<horolan::StartFailure> failure = horolan::startFailure(timeKeeping_)) {
        tickTimer_->stop();
        emit failed(*failure);
    }
    timeKeeping_.markTodayCurrent();
}

// The first failure of each run goes to stderr with the system's reason,
// for the session's log; every one is told, and the next tick retries.
void Session::tick()
{
    try {
        bookTick();
        writesFailing_ = false;
    } catch (const horolan::WriteError &error) {
        const QString text = QString::fromUtf8(error.what());
        if (!writesFailing_) {
            writesFailing_ = true;
            const QString reason = error.reason();
            std::fprintf(stderr, "horolan: %s%s\n", qPrintable(text),
                         reason.isEmpty() ? "" : qPrintable(QStringLiteral(": ") + reason));
        }
        emit writeFailed(text);
    }
}

void Session::bookTick(bool refresh)
{
    const bool newDay = timeKeeping_.tick().dayChanged;
    if (newDay)
        emit dayChanged();
    emit ticked(timeKeeping_.figures());
    if (newDay || refresh)
        emit refreshed();
}

void Session::refresh()
{
    bookTick(true);
}

void Session::deleteAllData()
{
    timeKeeping_.deleteAllData();
    bookTick();
}

void Session::saveSettings()
{
    if (timeKeeping_.startFailed() || !timeKeeping_.dataFile())
        return;
    options_.save(*timeKeeping_.dataFile());
}

double Session::hours(horolan::CostPeriod period) const
{
    const horolan::Figures figures = timeKeeping_.figures();
    switch (period) {
    case horolan::CostPeriod::Today: return figures.todayHours;
    case horolan::CostPeriod::ThisMonth: return figures.monthHours;
    case horolan::CostPeriod::Total: break;
    }
    return figures.totalHours;
}

void Session::watchPresence(bool on)
{
    horolan::TimeKeeping &tk = timeKeeping_;
    if (!on && presence_) {
        // What was held back is booked as the option said when it was spent.
        tk.closeBooks();
        tick();
        tk.setUseMeter(nullptr);
        presence_.reset();
        return;
    }
    if (!on || presence_ || !presenceWatches_ || tk.dataFileFailed())
        return;
    std::optional<horolan::presence::PresenceMeter::Watches> watches = presenceWatches_();
    if (!watches)
        return;
    presence_ = std::make_unique<horolan::presence::PresenceMeter>(ticks_, std::move(*watches),
                                                                   std::uint64_t(options_.awayMinutes()) * 60000);
    tk.setUseMeter(presence_.get());
}

void Session::setAwayMinutes(int minutes)
{
    if (presence_)
        presence_->setThresholdMs(std::uint64_t(minutes) * 60000);
}

void Session::bookTimeBeforeSleep()
{
    if (options_.suspendCount() || !tickTimer_->isActive())
        return;
    // Up to the suspend the time was spent at the computer.
    timeKeeping_.closeBooks();
    tick();
    tickTimer_->stop();
}

void Session::resumeCountingAfterSleep()
{
    // A paused timer always restarts, whatever the option says by now.
    if (options_.suspendCount() && tickTimer_->isActive())
        return;
    timeKeeping_.restartInterval();
    tickTimer_->start();
}

// A second instance and a start that failed write nothing.
bool Session::finalTickDue() const
{
    return !secondInstance_ && !timeKeeping_.startFailed() && timeKeeping_.dataFile();
}

// Every end that books the final tick writes the choices too, as "Exit
// program" does: one changed in an open options window would otherwise be
// lost at a logout. Both writes are tried before anything is told, since a
// box may wait until the session kills the process.
void Session::end()
{
    if (ended_)
        return;
    ended_ = true;
    horolan::TimeKeeping &tk = timeKeeping_;
    if (finalTickDue()) {
        QStringList failures;
        const auto attempt = [&failures](const std::function<void()> &write) {
            try {
                write();
            } catch (const std::exception &error) {
                // Both writes go to one file and fail alike: one report.
                if (const QString text = QString::fromUtf8(error.what()); !failures.contains(text))
                    failures << text;
            }
        };
        tk.closeBooks();
        attempt([&tk] { tk.tick(); });
        attempt([this] { saveSettings(); });
        for (const QString &failure : failures)
            emit finalTickFailed(failure);
    }
    tickTimer_->stop();
    // Asked by the final tick, it goes after it.
    tk.setUseMeter(nullptr);
    presence_.reset();
    tk.closeDataFile();
    dataFileLock_.reset();
    instance_.reset();
}
