#pragma once

#include "timekeeping/LimitSchedule.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class NoticeChannel;
class QTimer;

namespace horolan {
class Options;
}

// The reminders of the daily and weekly limits: at each tick, each change of
// the options and each announced moment it reckons from the figures, says
// what the schedule asks, and sets one single-shot timer for the next moment.
// With no limit on it makes no timer, no channel and no file.
class LimitReminders : public QObject {
    Q_OBJECT
public:
    struct Use {
        qint64 dayMs = 0;  // as "Today" shows it, and what is not booked yet
        qint64 weekMs = 0; // the ISO week's, today's included
        QDate today;
        qint64 msToMidnight = 0;
    };
    struct Setting {
        std::function<Use()> use;
        // Made at the first notice.
        std::function<std::unique_ptr<NoticeChannel>()> channel;
        QString stateFile; // the answers of the day and the week; empty: kept for this run only
        std::function<void()> lock;
    };
    LimitReminders(const horolan::Options &options, Setting setting, QObject *parent = nullptr);
    ~LimitReminders() override;

    void reckon();
    // The answers, from a notice or the tray menu: to every limit reached.
    void snooze();
    void enough();

    QString timeLeft() const { return timeLeft_; }
    bool reached() const { return answersWanted_; }
    QTimer *timer() const { return timer_; }

signals:
    void timeLeftChanged(const QString &text);
    // A limit is reached and waits for an answer: the tray menu offers them.
    void answersWanted(bool wanted);

private:
    horolan::limits::LimitSettings settings() const;
    horolan::limits::LimitState &state(horolan::limits::Scope scope);
    void say(horolan::limits::Scope scope, const horolan::limits::Step &step, const Use &use);
    NoticeChannel &channel();
    void answer(horolan::limits::Scope scope, bool snoozed);
    void loadStates(const QDate &today);
    void saveStates() const;
    void setAnswersWanted(bool wanted);

    const horolan::Options &options_;
    Setting setting_;
    std::array<horolan::limits::LimitState, 2> states_;
    bool statesLoaded_ = false;
    std::unique_ptr<NoticeChannel> channel_;
    QTimer *timer_ = nullptr;
    QString timeLeft_;
    bool answersWanted_ = false;
    bool reckoning_ = false;
};
