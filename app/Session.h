#pragma once

#include "app/StartupEnvironment.h"
#include "shell/CountingSession.h"
#include "timekeeping/StartFailure.h"
#include "timekeeping/TimeKeeping.h"

#include <QObject>

#include <memory>

class DataFileLock;
class QTimer;
class SingleInstance;
class WriteFailureNotice;

namespace horolan {
class Options;
}

// The counting session of the process: the single-instance and data-file
// locks, the counting core and its data file, the accumulation tick and its
// interval, the presence meter it asks, the pause over a suspend, the final
// tick at every end and the options' save. It tells the windows what to show through its signals and
// never calls into one.
class Session : public QObject, public CountingSession {
    Q_OBJECT
public:
    Session(const StartupEnvironment &env, const horolan::Options &options, QObject *parent = nullptr);
    ~Session() override;

    // Another start holds the lock (or the data file): it was asked to show
    // its main window, and this one ends without opening the data file.
    bool isSecondInstance() const { return IsSecondInstance; }
    horolan::TimeKeeping &timeKeeping() { return timeKeeping_; }
    const horolan::TimeKeeping &timeKeeping() const { return timeKeeping_; }
    QString dataFilePath() const;

    QTimer *TimerCalcul = nullptr;
    // The accumulation interval; an unchanged one leaves the countdown running.
    void setRefreshInterval(int ms);

    void startCounting() override;
    bool dataFileFailed() const override { return timeKeeping_.DataFileFailed; }
    void endStartSequence() override;
    void refresh() override;
    void deleteAllData() override;
    // Writes the options to the data file; nothing when it failed at
    // start. Throws WriteError.
    void saveSettings();
    void endByExit() override;
    void end() override;
    double hours(horolan::CostPeriod period) const override;

    // The tick: at a change of day, first the day's refresh. Throws WriteError.
    void TimerCalculTimer();
    // The timer's tick: a failed write is told without stopping the ticks.
    void timedTick();

    horolan::presence::PresenceMeter *presenceMeter() { return presence_.get(); }
    // With "count_presence" on, the tick asks the desktop's watches; off,
    // none are made and all time counts.
    void watchPresence(bool on);
    void setAwayMinutes(int minutes);

    // Power events: with suspended time not counted, the time up to the
    // suspend is booked and the timer paused; every resume restarts it.
    void bookTimeBeforeSleep();
    void resumeCountingAfterSleep();

signals:
    // After every tick that went through, with the figures it left.
    void ticked(const horolan::Figures &figures);
    // After a refresh: at the command, or at a change of day.
    void refreshed();
    // A tick found a new day, before the day's refresh.
    void dayChanged();
    // A fatal start error, before the program ends on it.
    void failed(const horolan::StartFailure &failure);
    // A later start asked for the main window.
    void showRequested();

private:
    void open(const StartupEnvironment &env);
    bool finalTickDue() const;

    const horolan::Options &options_;
    horolan::TimeKeeping timeKeeping_;
    std::unique_ptr<SingleInstance> InstanceMutex;
    std::unique_ptr<DataFileLock> DataFileInUse;
    WriteFailureNotice *writeFailures_ = nullptr;
    const horolan::TickSource &ticks_;
    std::function<std::optional<horolan::presence::PresenceMeter::Watches>()> presenceWatches_;
    std::unique_ptr<horolan::presence::PresenceMeter> presence_;
    bool IsSecondInstance = false;
    bool ended_ = false;
    bool finalTickBooked_ = false;
};
