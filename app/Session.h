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

namespace horolan {
class Options;
}

// The counting session of the process: the single-instance and data-file
// locks, the counting core and its data file, the accumulation tick and its
// interval, the presence meter it asks, the pause over a suspend, the final
// tick at every end and the options' save. QtCore only: it tells what to show
// through its signals and never calls into a window.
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

    // The accumulation interval; an unchanged one leaves the countdown running.
    void setRefreshInterval(int ms);

    // The start sequence: the first tick, unless the start failed, then a
    // fatal start error is told through failed().
    void startCounting();
    bool dataFileFailed() const { return timeKeeping_.dataFileFailed(); }
    void endStartSequence();
    // Throw WriteError.
    void refresh() override;
    void deleteAllData() override;
    // Writes the options to the data file; nothing when it failed at
    // start. Throws WriteError.
    void saveSettings();
    // Every end: the final tick and the choices' save, once; then the data
    // file and the locks are released. Failures are told through
    // finalTickFailed().
    void end();
    double hours(horolan::CostPeriod period) const override;

    // The timer's tick, also for a tick due now: a failed write is told
    // through writeFailed() and the ticks go on.
    void tick();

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
    // A tick found a new day; refreshed() follows its figures.
    void dayChanged();
    // A fatal start error: the program is to end on it.
    void failed(const horolan::StartFailure &failure);
    // A later start asked for the main window.
    void showRequested();
    // A timed tick's write failed; the next tick retries.
    void writeFailed(const QString &text);
    // A write of the final tick or the choices failed, once per cause.
    void finalTickFailed(const QString &text);

private:
    void open(const StartupEnvironment &env);
    bool finalTickDue() const;
    // Tells the figures, and refreshed() at a new day or when asked.
    // Throws WriteError.
    void bookTick(bool refresh = false);

    const horolan::Options &options_;
    horolan::TimeKeeping timeKeeping_;
    std::unique_ptr<SingleInstance> InstanceMutex;
    std::unique_ptr<DataFileLock> DataFileInUse;
    QTimer *TimerCalcul = nullptr;
    const horolan::TickSource &ticks_;
    std::function<std::optional<horolan::presence::PresenceMeter::Watches>()> presenceWatches_;
    std::unique_ptr<horolan::presence::PresenceMeter> presence_;
    bool IsSecondInstance = false;
    bool ended_ = false;
    bool writesFailing_ = false; // since the last write that went through
};
