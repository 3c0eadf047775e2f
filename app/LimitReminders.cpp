/*
 * Turns the time used into limit reminders. Each reckon() reads the use, moves the day's and the
 * week's state on through advance(), lets say() lock, show or withdraw, and then sets one timer
 * whose timeout is reckon() again. Answers, from a notice or through snooze() and enough(), change
 * the same states, are saved and end in a fresh reckon(). The states are loaded by the first
 * reckoning that gets past its early returns, and the channel is made by the first notice to show.
 */
#include "app/LimitReminders.h"

#include "app/LimitNotices.h"
#include "settings/Options.h"

#include <QFile>
#include <QSaveFile>
#include <QTimer>

using namespace horolan::limits;

LimitReminders::LimitReminders(const horolan::Options &options, Setting setting, QObject *parent)
    : QObject(parent), options_(options), setting_(std::move(setting))
{}

LimitReminders::~LimitReminders() = default;

LimitSettings LimitReminders::settings() const
{
    return {options_.dailyLimitMinutes(), options_.weeklyLimitMinutes(), options_.limitWarnMinutes(),
            options_.limitLock()};
}

LimitState &LimitReminders::state(Scope scope)
{
    // Day is 0 and Week is 1; saveStates() passes the array on in this order, and the steps in
    // reckon() are indexed alike.
    return states_[scope == Scope::Day ? 0 : 1];
}

void LimitReminders::reckon()
{
    const LimitSettings limits = settings();
    if (!limits.any() && !channel_ && !timer_) {
        // Never on in this run: nothing at all. (Turned off later, what is shown is withdrawn below.)
        return;
    }
    if (reckoning_) // a notice's call may run events
        return;
    reckoning_ = true;
    const Use use = setting_.use();
    if (!statesLoaded_)
        loadStates(use.today);
    // Copied before advance() can move the periods. An invalid date means there was no earlier
    // period, so that alone causes no save.
    const QDate dayBefore = state(Scope::Day).period, weekBefore = state(Scope::Week).period;
    Step steps[2];
    for (const Scope scope : Scopes) {
        const qint64 used = scope == Scope::Day ? use.dayMs : use.weekMs;
        const Step step = advance(scope, limits, used, use.today, state(scope));
        say(scope, step, use);
        steps[scope == Scope::Day ? 0 : 1] = step;
    }
    // A new day (or week) starts from fresh answers; the file follows.
    if ((dayBefore.isValid() && dayBefore != state(Scope::Day).period)
        || (weekBefore.isValid() && weekBefore != state(Scope::Week).period))
        saveStates();

    const std::optional<qint64> wait = nextWaitMs(steps[0], steps[1], use.msToMidnight);
    if (wait) {
        if (!timer_) {
            timer_ = new QTimer(this);
            timer_->setObjectName(QStringLiteral("LimitTimer"));
            timer_->setSingleShot(true);
            timer_->setTimerType(Qt::PreciseTimer);
            connect(timer_, &QTimer::timeout, this, &LimitReminders::reckon);
        }
        // QTimer takes an int, so a longer wait is cut to about 24 days; the reckoning at that
        // timeout sets the rest. Starting a running timer replaces its old moment.
        timer_->start(int(std::min<qint64>(*wait, std::numeric_limits<int>::max())));
    } else if (timer_) {
        timer_->stop();
    }

    const QString left = timeLeftText(limits, use.dayMs, use.weekMs);
    if (left != timeLeft_) {
        timeLeft_ = left;
        emit timeLeftChanged(left);
    }
    setAnswersWanted(state(Scope::Day).reached || state(Scope::Week).reached);
    reckoning_ = false;
}

void LimitReminders::say(Scope scope, const Step &step, const Use &use)
{
    if (step.lock && setting_.lock) {
        saveStates(); // the lock is once per limit, also across a restart
        setting_.lock();
    }
    switch (step.notice) {
    case Notice::None: return;
    // Withdrawing never makes a channel: without one, nothing has been shown.
    case Notice::Withdraw:
        if (channel_)
            channel_->withdraw(scope);
        return;
    case Notice::Warning:
    // An update is shown like a first warning, since the channel keeps one notice per scope and
    // replaces it.
    case Notice::WarningUpdate: channel().show({scope, false, warningText(scope, step.minutesLeft)}); return;
    case Notice::Reached:
        channel().show({scope, true, reachedText(scope, scope == Scope::Day ? use.dayMs : use.weekMs)});
        return;
    }
}

NoticeChannel &LimitReminders::channel()
{
    if (!channel_) {
        channel_ = setting_.channel();
        connect(channel_.get(), &NoticeChannel::snoozeChosen, this, [this](Scope scope) { answer(scope, true); });
        connect(channel_.get(), &NoticeChannel::enoughChosen, this, [this](Scope scope) { answer(scope, false); });
        connect(channel_.get(), &NoticeChannel::dismissed, this, [this](Scope scope) {
            // Only an open warning is affected. A dismissed notice of a reached limit leaves the
            // state alone, so the limit still waits for its answer.
            LimitState &s = state(scope);
            if (!s.warningOpen)
                return;
            s.warningOpen = false;
            reckon(); // the minutes no longer need a wake-up each
        });
    }
    return *channel_;
}

void LimitReminders::answer(Scope scope, bool snoozed)
{
    const Use use = setting_.use();
    LimitState &s = state(scope);
    // Lets snooze() and enough() try both scopes: one that is not reached is neither changed nor
    // saved.
    if (!s.reached)
        return;
    if (snoozed)
        horolan::limits::snooze(s, scope == Scope::Day ? use.dayMs : use.weekMs);
    else
        horolan::limits::enough(s);
    saveStates();
    // A resident notice stays after its button: the answer, once kept, closes it.
    if (channel_)
        channel_->withdraw(scope);
    // Sets the timer for the changed state and updates whether answers are still wanted.
    reckon();
}

void LimitReminders::snooze()
{
    for (const Scope scope : Scopes)
        answer(scope, true);
}

void LimitReminders::enough()
{
    for (const Scope scope : Scopes)
        answer(scope, false);
}

void LimitReminders::setAnswersWanted(bool wanted)
{
    if (wanted == answersWanted_)
        return;
    answersWanted_ = wanted;
    emit answersWanted(wanted);
}

void LimitReminders::loadStates(const QDate &today)
{
    // Set before the read, so a missing or unreadable file is not tried again; the states then
    // come from an empty text.
    statesLoaded_ = true;
    QString text;
    if (!setting_.stateFile.isEmpty()) {
        QFile file(setting_.stateFile);
        if (file.open(QIODevice::ReadOnly))
            text = QString::fromUtf8(file.read(4096));
    }
    readStateText(text, today, state(Scope::Day), state(Scope::Week));
}

void LimitReminders::saveStates() const
{
    if (setting_.stateFile.isEmpty())
        return;
    // QSaveFile replaces the old file only at commit(), so a failed write leaves the earlier
    // answers in place.
    QSaveFile file(setting_.stateFile);
    if (!file.open(QIODevice::WriteOnly))
        return; // the answers then hold for this run only
    file.write(stateText(states_[0], states_[1]).toUtf8());
    file.commit();
}
