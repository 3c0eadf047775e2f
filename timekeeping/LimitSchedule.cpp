/*
 * Decides when a daily or weekly limit on used time should warn, announce itself, lock or take a
 * notice back, and words the texts for it. advance() is given the time used so far and a
 * LimitState, which it updates, and returns a Step with what to do now and, where known, how much
 * more use may pass before the next call matters. snooze() and enough() change that state between
 * calls, and nextWaitMs() joins the day's and the week's steps into one wait. stateText() and
 * readStateText() carry part of the state across a restart.
 */
#include "timekeeping/LimitSchedule.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace horolan::limits {

QDate periodOf(Scope scope, const QDate &today)
{
    // A week is named by its Monday: dayOfWeek() is 3 on a Wednesday, so 1 - 3 goes back two days,
    // and on a Sunday six.
    return scope == Scope::Day ? today : today.addDays(1 - today.dayOfWeek());
}

void enterPeriod(Scope scope, const QDate &today, LimitState &state)
{
    const QDate period = periodOf(scope, today);
    // The whole state is replaced, so a snooze, "enough" or lock from the old period can't reach
    // into the new one.
    if (state.period != period)
        state = LimitState{period};
}

Step advance(Scope scope, const LimitSettings &settings, qint64 usedMs, const QDate &today, LimitState &state)
{
    enterPeriod(scope, today, state);
    Step step;
    const int limitMinutes = settings.minutes(scope);
    if (limitMinutes <= 0) {
        // The limit was switched off while a notice was up, so that notice is taken back. The flag
        // enough stays, and a limit set again in the same period remains silent.
        if (state.warningOpen || state.reached)
            step.notice = Notice::Withdraw;
        state.warned = state.reached = state.warningOpen = false;
        state.belowMinutes = 0;
        return step;
    }
    // No nextInMs is given, since more use changes nothing until the period does.
    if (state.enough)
        return step;
    const qint64 limitMs = limitMinutes * MsPerMinute;
    // A snooze is measured in used time, not clock time, and is tested before the limit, so
    // crossing the limit during it stays quiet.
    if (state.snoozedUntilMs >= 0) {
        if (usedMs < state.snoozedUntilMs) {
            step.nextInMs = state.snoozedUntilMs - usedMs;
            return step;
        }
        state.snoozedUntilMs = -1;
        state.reached = true;
        step.notice = Notice::Reached;
        return step;
    }
    if (usedMs >= limitMs) {
        state.warningOpen = false;
        if (!state.reached) {
            state.reached = true;
            // belowMinutes holds the limit that the last step was below. With 450 minutes used,
            // lowering the limit from 480 to 420 finds 480 there and doesn't lock. The locked flag
            // outlives a raised limit, so one period locks at most once.
            step.notice = Notice::Reached;
            // Only a limit crossed in use locks: not one set below the figure, nor a start past it.
            if (settings.lock && state.belowMinutes == limitMinutes && !state.locked)
                step.lock = state.locked = true;
        }
        state.belowMinutes = 0;
        return step;
    }

    // Below the limit, perhaps one raised since: what was said of a lower one no longer holds.
    state.belowMinutes = limitMinutes;
    // Must be read before reached is cleared; the withdrawal further down depends on it.
    const bool wasUp = state.reached || state.warningOpen;
    state.reached = false;
    const qint64 leftMs = limitMs - usedMs;
    // A warning time of zero or less turns the warning off.
    const qint64 warnMs = std::max(0, settings.warnMinutes) * MsPerMinute;
    if (warnMs > 0 && leftMs <= warnMs) {
        const int minutes = minutesLeft(leftMs);
        if (!state.warned) {
            state.warned = state.warningOpen = true;
            step.notice = Notice::Warning;
        } else if (state.warningOpen && state.shownMinutes != minutes) {
            // The open warning is updated only when its minute figure changes, not at each call.
            step.notice = Notice::WarningUpdate;
        }
        if (state.warningOpen) {
            state.shownMinutes = step.minutesLeft = minutes;
            // Waits until the shown figure drops: 4 minutes 30 seconds left shows 5 and waits 30
            // seconds. At figure 1 the wait ends at the limit itself.
            step.nextInMs = leftMs - (minutes - 1) * MsPerMinute;
        } else {
            step.nextInMs = leftMs;
        }
        return step;
    }
    // Far from the limit again: the warning comes anew.
    state.warned = state.warningOpen = false;
    if (wasUp)
        step.notice = Notice::Withdraw;
    step.nextInMs = leftMs - warnMs;
    return step;
}

void snooze(LimitState &state, qint64 usedMs)
{
    // Counted from the use at the moment of the call, not from the limit.
    state.snoozedUntilMs = usedMs + SnoozeMinutes * MsPerMinute;
    state.warningOpen = false;
}

void enough(LimitState &state)
{
    state.enough = true;
    // A pending snooze is dropped too, so it can't announce the limit later.
    state.snoozedUntilMs = -1;
    state.warningOpen = false;
}

std::optional<qint64> nextWaitMs(const Step &day, const Step &week, qint64 msToMidnight)
{
    std::optional<qint64> next;
    for (const Step *step : {&day, &week})
        if (step->nextInMs && (!next || *step->nextInMs < *next))
            next = step->nextInMs;
    // A step due at or after midnight isn't worth a timer, as the day's period ends first; the
    // result is then the same as when neither step asks for a call.
    if (next && *next >= msToMidnight)
        return std::nullopt;
    return next;
}

int minutesLeft(qint64 leftMs)
{
    // Rounds up, so 1 ms left is still 1 minute, 60001 ms are 2, and only 0 or less gives 0.
    return int((std::max<qint64>(0, leftMs) + MsPerMinute - 1) / MsPerMinute);
}

bool isOverLimit(double hours, double limitHours)
{
    // Compared in whole seconds, so rounding noise in the hours doesn't count: 8.0001 hours
    // against 8 are both 28800 seconds. Exactly at the limit is not over, whereas advance()
    // already treats it as reached.
    return std::llround(hours * 3600) > std::llround(limitHours * 3600);
}

QString hoursMinutes(qint64 ms)
{
    // Rounds down to full minutes, and the hours don't wrap at 24: 25 hours read "25:00".
    const qint64 minutes = std::max<qint64>(0, ms) / MsPerMinute;
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

namespace {
QString periodWord(Scope scope)
{
    return scope == Scope::Day ? QStringLiteral("today") : QStringLiteral("this week");
}
} // namespace

QString warningText(Scope scope, int minutes)
{
    if (minutes == 1)
        return QStringLiteral("1 minute left %1").arg(periodWord(scope));
    return QStringLiteral("%1 minutes left %2").arg(minutes).arg(periodWord(scope));
}

QString reachedTitle(Scope scope)
{
    return scope == Scope::Day ? QStringLiteral("Daily limit reached") : QStringLiteral("Weekly limit reached");
}

QString reachedText(Scope scope, qint64 usedMs)
{
    return QStringLiteral("%1: %2 %3").arg(reachedTitle(scope), hoursMinutes(usedMs), periodWord(scope));
}

QString snoozeHint()
{
    return QStringLiteral("The tray menu has \"Snooze limit 15 minutes\" and \"Enough for today\".");
}

QString timeLeftText(const LimitSettings &settings, qint64 dayUsedMs, qint64 weekUsedMs)
{
    std::optional<std::pair<qint64, Scope>> least;
    for (const Scope scope : Scopes) {
        const int minutes = settings.minutes(scope);
        if (minutes <= 0)
            continue;
        // The tighter limit wins: 7:30 used of 8 hours today and 39:50 of 40 this week give "0:10
        // left this week".
        const qint64 left = std::max<qint64>(0, minutes * MsPerMinute - (scope == Scope::Day ? dayUsedMs : weekUsedMs));
        if (!least || left < least->first)
            least = std::pair{left, scope};
    }
    if (!least)
        return {};
    // Rounded up, as the warning counts: "0:00" only at the limit.
    return QStringLiteral("%1 left %2")
        .arg(hoursMinutes(minutesLeft(least->first) * MsPerMinute), periodWord(least->second));
}

namespace {
QString keptText(const char *name, const LimitState &state)
{
    // Only locked, enough and the snooze are kept. What was warned or announced isn't, so a limit
    // already passed is announced again after a restart unless enough or a snooze holds it back.
    return QStringLiteral("%1 %2 locked=%3 enough=%4 snoozed=%5\n")
        .arg(QLatin1String(name), state.period.toString(Qt::ISODate))
        .arg(int(state.locked))
        .arg(int(state.enough))
        .arg(state.snoozedUntilMs);
}

void readKept(const QStringList &fields, Scope scope, const QDate &today, LimitState &state)
{
    // Reset first, so a missing line, or one from another day or week, leaves a fresh state for
    // the current period.
    state = LimitState{periodOf(scope, today)};
    if (fields.size() < 2 || QDate::fromString(fields[1], Qt::ISODate) != state.period)
        return;
    for (const QString &field : fields.mid(2)) {
        const QString name = field.section(QLatin1Char('='), 0, 0);
        bool ok = false;
        const qint64 value = field.section(QLatin1Char('='), 1).toLongLong(&ok);
        // A field without "=" or with a value that isn't an integer is skipped, and the others
        // still count.
        if (!ok)
            continue;
        // Unknown names are ignored, and a negative snooze becomes -1, which advance() takes as no
        // snooze.
        if (name == QLatin1String("locked"))
            state.locked = value != 0;
        else if (name == QLatin1String("enough"))
            state.enough = value != 0;
        else if (name == QLatin1String("snoozed"))
            state.snoozedUntilMs = std::max<qint64>(-1, value);
    }
}
} // namespace

QString stateText(const LimitState &day, const LimitState &week)
{
    return keptText("day", day) + keptText("week", week);
}

void readStateText(const QString &text, const QDate &today, LimitState &day, LimitState &week)
{
    QStringList dayFields, weekFields;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // value(0) gives an empty string for a line of blanks alone, where indexing would be out
        // of range. The lines may come in either order.
        if (fields.value(0) == QLatin1String("day"))
            dayFields = fields;
        else if (fields.value(0) == QLatin1String("week"))
            weekFields = fields;
    }
    readKept(dayFields, Scope::Day, today, day);
    readKept(weekFields, Scope::Week, today, week);
}

} // namespace horolan::limits
