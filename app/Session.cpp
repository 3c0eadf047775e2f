#include "app/Session.h"

#include "app/DataFileLock.h"
#include "app/FinalTickAtExit.h"
#include "app/SingleInstance.h"
#include "app/WriteFailureNotice.h"
#include "presence/PresenceMeter.h"
#include "settings/Options.h"
#include "shell/ErrorBox.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <functional>

Session::Session(const StartupEnvironment &env, const horolan::Options &options, QObject *parent)
    : QObject(parent),
      options_(options),
      timeKeeping_(*env.ticks, *env.days, env.format),
      ticks_(*env.ticks),
      presenceWatches_(env.presenceWatches)
{
    writeFailures_ = new WriteFailureNotice(this);
    TimerCalcul = new QTimer(this);
    TimerCalcul->setObjectName(QStringLiteral("TimerCalcul"));
    TimerCalcul->setInterval(60000);
    // Each tick measures its own interval: it may come a little late and share a wake-up.
    TimerCalcul->setTimerType(Qt::VeryCoarseTimer);
    connect(TimerCalcul, &QTimer::timeout, this, &Session::timedTick);
    open(env);
    if (!IsSecondInstance)
        TimerCalcul->start();
}

Session::~Session()
{
    end();
}

void Session::open(const StartupEnvironment &env)
{
    InstanceMutex = std::make_unique<SingleInstance>(env.instanceFolder);
    if (!InstanceMutex->acquire()) {
        InstanceMutex->askFirstInstanceToShow();
        IsSecondInstance = true;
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
    DataFileInUse = std::make_unique<DataFileLock>(env.dataFilePath);
    if (DataFileInUse->heldElsewhere()) {
        std::fprintf(stderr, "horolan: %s is in use by another running Horolan\n", qPrintable(env.dataFilePath));
        InstanceMutex->askFirstInstanceToShow();
        IsSecondInstance = true;
        return;
    }
    connect(InstanceMutex.get(), &SingleInstance::showRequested, this, &Session::showRequested);
    if (!DataFileInUse->held()) {
        refuse(DataFileInUse->problem());
        return;
    }
    timeKeeping_.openDataFile(env.dataFilePath);
}

QString Session::dataFilePath() const
{
    return timeKeeping_.DataFile ? timeKeeping_.DataFile->fileName() : QString();
}

void Session::setRefreshInterval(int ms)
{
    // setInterval restarts a running timer even when the value is the same.
    if (TimerCalcul->interval() != ms)
        TimerCalcul->setInterval(ms);
}

void Session::startCounting()
{
    // A start that ends on its error leaves the data file as it found it.
    if (!timeKeeping_.startFailed())
        TimerCalculTimer();
}

void Session::endStartSequence()
{
    if (const std::optional<horolan::StartFailure> failure = horolan::startFailure(timeKeeping_)) {
        TimerCalcul->stop();
        emit failed(*failure);
        // exit, not quit: a quit asks the windows to close, which the main
        // window refuses unless the user chose "Exit program". Status 1, so
        // that a script, the desktop's log or a service manager sees it.
        QCoreApplication::exit(1);
    }
    timeKeeping_.CurrentDay = timeKeeping_.today();
}

// The timer's tick reports a failed write after it has returned, in a box
// that leaves the event loop running, so the next tick comes and retries.
void Session::timedTick()
{
    try {
        TimerCalculTimer();
        writeFailures_->succeeded();
    } catch (const horolan::WriteError &error) {
        writeFailures_->failed(error);
    }
}

void Session::TimerCalculTimer()
{
    timeKeeping_.tick([this] {
        emit dayChanged();
        refresh();
    });
    emit ticked(timeKeeping_.figures());
}

void Session::refresh()
{
    TimerCalculTimer();
    emit refreshed();
}

void Session::deleteAllData()
{
    timeKeeping_.deleteAllData();
    TimerCalculTimer();
}

void Session::saveSettings()
{
    if (timeKeeping_.startFailed() || !timeKeeping_.DataFile)
        return;
    options_.save(*timeKeeping_.DataFile);
}

double Session::hours(horolan::CostPeriod period) const
{
    switch (period) {
    case horolan::CostPeriod::Today:
        return timeKeeping_.TodayHours;
    case horolan::CostPeriod::ThisMonth:
        return timeKeeping_.MonthHours;
    case horolan::CostPeriod::Total:
        break;
    }
    return timeKeeping_.TotalHours;
}

void Session::watchPresence(bool on)
{
    horolan::TimeKeeping &tk = timeKeeping_;
    if (!on && presence_) {
        // What was held back is booked as the option said when it was spent.
        tk.closeBooks();
        timedTick();
        tk.useMeter = nullptr;
        presence_.reset();
        return;
    }
    if (!on || presence_ || !presenceWatches_ || tk.DataFileFailed)
        return;
    std::optional<horolan::presence::PresenceMeter::Watches> watches = presenceWatches_();
    if (!watches)
        return;
    presence_ = std::make_unique<horolan::presence::PresenceMeter>(
        ticks_, std::move(*watches), std::uint64_t(options_.awayMinutes()) * 60000);
    tk.useMeter = presence_.get();
}

void Session::setAwayMinutes(int minutes)
{
    if (presence_)
        presence_->setThresholdMs(std::uint64_t(minutes) * 60000);
}

void Session::bookTimeBeforeSleep()
{
    if (options_.suspendCount() || !TimerCalcul->isActive())
        return;
    // Up to the suspend the time was spent at the computer.
    timeKeeping_.closeBooks();
    timedTick();
    TimerCalcul->stop();
}

void Session::resumeCountingAfterSleep()
{
    // A paused timer always restarts, whatever the option says by now.
    if (options_.suspendCount() && TimerCalcul->isActive())
        return;
    timeKeeping_.restartInterval();
    TimerCalcul->start();
}

// A second instance and a start that failed write nothing.
bool Session::finalTickDue() const
{
    return !IsSecondInstance && !timeKeeping_.startFailed() && timeKeeping_.DataFile && !finalTickBooked_;
}

// A final tick that fails is reported; the program still ends.
void Session::endByExit()
{
    if (finalTickDue()) {
        finalTickBooked_ = true;
        timeKeeping_.closeBooks();
        try {
            TimerCalculTimer();
        } catch (const std::exception &error) {
            horolan::showErrorBox(QString::fromUtf8(error.what()));
        }
    }
    QCoreApplication::exit(0);
}

// Every end that books the final tick writes the choices too, as "Exit
// program" does: one changed in an open options window would otherwise be
// lost at a logout. Both writes are tried before anything is shown, since a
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
            } catch (const horolan::WriteError &error) {
                // Both writes go to one file and fail alike: one report.
                if (const QString text = QString::fromUtf8(error.what()); !failures.contains(text))
                    failures << text;
            }
        };
        tk.closeBooks();
        attempt([&tk] { tk.tick([&tk] { tk.tick({}); }); });
        attempt([this] { saveSettings(); });
        for (const QString &failure : failures) {
            // Without a display (lost connection) there is nobody to show a box to.
            if (FinalTickAtExit::running())
                std::fprintf(stderr, "horolan: %s\n", failure.toLocal8Bit().constData());
            else
                horolan::showErrorBox(failure);
        }
    }
    // Asked by the final tick, it goes after it.
    tk.useMeter = nullptr;
    presence_.reset();
    tk.DataFile.reset();
    DataFileInUse.reset();
    InstanceMutex.reset();
}
