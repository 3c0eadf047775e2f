#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace horolan::limits {

// A limit holds for a day, or for an ISO week (Monday to Sunday).
enum class Scope { Day, Week };
constexpr std::array<Scope, 2> Scopes{Scope::Day, Scope::Week};

constexpr qint64 MsPerMinute = 60 * 1000;
constexpr int SnoozeMinutes = 15;

struct LimitSettings {
    int dailyMinutes = 0;  // 0: off
    int weeklyMinutes = 0; // 0: off
    int warnMinutes = 10;  // 0: no warning
    bool lock = false;

    int minutes(Scope scope) const { return scope == Scope::Day ? dailyMinutes : weeklyMinutes; }
    bool any() const { return dailyMinutes > 0 || weeklyMinutes > 0; }
    bool operator==(const LimitSettings &) const = default;
};

// What one limit has said and been told over its period. What the user
// answered, and the lock, hold across a restart of the same period; what was
// said belongs to one run (its notices are withdrawn at the end).
struct LimitState {
    QDate period; // the day, or the week's Monday
    bool locked = false;
    bool enough = false;        // no more reminders in this period
    qint64 snoozedUntilMs = -1; // the period's use at which the reminder comes back; -1: none

    bool warned = false;
    bool reached = false; // "reached" was announced

    bool warningOpen = false; // the warning is on screen and follows the minutes
    int shownMinutes = 0;     // what the open warning says
    int belowMinutes = 0;     // the limit this run last saw the use below: reaching it locks

    bool operator==(const LimitState &) const = default;
};

// Withdraw: what is on screen no longer holds (the limit was turned off or raised).
enum class Notice { None, Warning, WarningUpdate, Reached, Withdraw };

// What a limit asks for now, and how much more use until it asks again.
struct Step {
    Notice notice = Notice::None;
    int minutesLeft = 0; // for a warning
    bool lock = false;
    std::optional<qint64> nextInMs;
    bool operator==(const Step &) const = default;
};

// The day, or the Monday of its ISO week.
QDate periodOf(Scope scope, const QDate &today);

// A state of another period is started anew.
void enterPeriod(Scope scope, const QDate &today, LimitState &state);

// One limit, with usedMs of use in its period so far. Announces each moment
// once: the warning warnMinutes before, its minutes while it stays open, the
// limit, and the end of a snooze.
Step advance(Scope scope, const LimitSettings &settings, qint64 usedMs, const QDate &today, LimitState &state);

// "15 more minutes": back after that much more use.
void snooze(LimitState &state, qint64 usedMs);
// "Enough for today" (for the week: until it ends).
void enough(LimitState &state);

// When both limits next ask, as a wall-clock wait: use runs no faster than
// the clock, so a wait that ends after midnight is none (the new day
// reckons again).
std::optional<qint64> nextWaitMs(const Step &day, const Step &week, qint64 msToMidnight);

// Whether a day's or week's hours are over a limit, compared in whole
// seconds: the float sums of a week at the limit are not over it.
bool isOverLimit(double hours, double limitHours);

// Whole minutes, rounded up so that "1 minute" lasts to the limit.
int minutesLeft(qint64 leftMs);
// "H:MM".
QString hoursMinutes(qint64 ms);

QString warningText(Scope scope, int minutes);
QString reachedTitle(Scope scope);
QString reachedText(Scope scope, qint64 usedMs);
// How to answer from the tray menu, for a server without buttons.
QString snoozeHint();
// "2:14 left today", for the limit that has the least left; empty without one.
QString timeLeftText(const LimitSettings &settings, qint64 dayUsedMs, qint64 weekUsedMs);

// The kept part of both states as a small text, and back; a text of
// another period, or none, gives a fresh state.
QString stateText(const LimitState &day, const LimitState &week);
void readStateText(const QString &text, const QDate &today, LimitState &day, LimitState &week);

} // namespace horolan::limits
