/*
 * Holds the program's options as one int each in values_, with a table row per option giving its
 * key, range, default and signal. A change goes through setValue, which fits the number to the row
 * and, if it differs, stores it and lets applyValue signal it. load and restoreDefaults both run
 * through applyInOrder, each with its own list, and save walks the same table. Autorun is special:
 * the user's choice is kept apart from the state shown, since a failed entry turns off only the
 * latter.
 */
#include "settings/Options.h"

#include "timekeeping/IniStore.h"

#include <algorithm>
#include <functional>

namespace horolan {

namespace {

const QString Init = QStringLiteral("init");

// The signal is a template argument, so that each one yields a plain function whose address a
// constexpr row can hold.
template <void (Options::*signal)(int)>
void number(Options &options, int value)
{
    emit(options.*signal)(value);
}

template <void (Options::*signal)(bool)>
void flag(Options &options, int value)
{
    emit(options.*signal)(value != 0);
}

using O = Option;
using Outside = OptionRow::Outside;
constexpr OptionRow::Kind Flag = OptionRow::Kind::Flag;
constexpr OptionRow::Kind Number = OptionRow::Kind::Number;
constexpr OptionRow::Written OnceChosen = OptionRow::Written::OnceChosen;
constexpr OptionRow::Written OnceLimitChosen = OptionRow::Written::OnceLimitChosen;

// Four rows share this one signal, which carries no value: a listener has to read the limits
// itself, and a load that changes several of them signals once for each.
void limits(Options &options, int)
{
    emit options.limitsChanged();
}

// One row per option, in the order the file holds them. Built states differ
// from the defaults in two places: every window is built in the modern skin,
// and the fade timers run at 20 ms until the load applies "interval".
constexpr OptionRow Rows[] = {
    {.id = O::Refresh,
     .key = "refresh",
     .kind = Number,
     .fallback = 0,
     .min = 0,
     .max = Options::RefreshEntries - 1,
     .outside = Outside::Default,
     .built = 0,
     .changed = &number<&Options::refreshIndexChanged>},
    {.id = O::SuspendCount,
     .key = "suspend_count",
     .kind = Flag,
     .fallback = 0,
     .min = 0,
     .max = 1,
     .outside = Outside::Clamped,
     .built = 0,
     .changed = &flag<&Options::suspendCountChanged>},
    {.id = O::Splash,
     .key = "splash",
     .kind = Flag,
     .fallback = 1,
     .min = 0,
     .max = 1,
     .outside = Outside::Clamped,
     .built = 1,
     .changed = &flag<&Options::splashChanged>},
    {.id = O::Autorun,
     .key = "autorun",
     .kind = Flag,
     .fallback = 1,
     .min = 0,
     .max = 1,
     .outside = Outside::Clamped,
     .built = 1,
     .changed = &flag<&Options::autorunChanged>},
    {.id = O::EasyMove,
     .key = "easymove",
     .kind = Flag,
     .fallback = 1,
     .min = 0,
     .max = 1,
     .outside = Outside::Clamped,
     .built = 1,
     .changed = &flag<&Options::easyMoveChanged>},
    {.id = O::Minimize,
     .key = "minimize",
     .kind = Flag,
     .fallback = 0,
     .min = 0,
     .max = 1,
     .outside = Outside::Clamped,
     .built = 0,
     .changed = &flag<&Options::minimizeChanged>},
    {.id = O::ShowTray,
     .key = "showtray",
     .kind = Flag,
     .fallback = 1,
     .min = 0,
     .max = 1,
     .outside = Outside::Clamped,
     .built = 1,
     .changed = &flag<&Options::showTrayChanged>},
    {.id = O::FadeInterval,
     .key = "interval",
     .kind = Number,
     .fallback = 10,
     .min = 1,
     .max = 50,
     .outside = Outside::Clamped,
     .built = 20,
     .changed = &number<&Options::fadeIntervalChanged>},
    {.id = O::FadeStep,
     .key = "step",
     .kind = Number,
     .fallback = 10,
     .min = 1,
     .max = 50,
     .outside = Outside::Clamped,
     .built = 10,
     .changed = &number<&Options::fadeStepChanged>},
    {.id = O::ModernSkin,
     .key = "modernskin",
     .kind = Flag,
     .fallback = 0,
     .min = 0,
     .max = 1,
     .outside = Outside::Clamped,
     .built = 1,
     .changed = &flag<&Options::modernSkinChanged>},
    {.id = O::CountPresence,
     .key = "count_presence",
     .kind = Flag,
     .fallback = 0,
     .min = 0,
     .max = 1,
     .outside = Outside::Clamped,
     .built = 0,
     .changed = &flag<&Options::countPresenceChanged>,
     .written = OnceChosen},
    {.id = O::AwayMinutes,
     .key = "away_minutes",
     .kind = Number,
     .fallback = 5,
     .min = 1,
     .max = 60,
     .outside = Outside::Clamped,
     .built = 5,
     .changed = &number<&Options::awayMinutesChanged>,
     .written = OnceChosen},
    // 0 is off, and so is "Default".
    {.id = O::DailyLimit,
     .key = "daily_limit_minutes",
     .kind = Number,
     .fallback = 0,
     .min = 0,
     .max = 24 * 60,
     .outside = Outside::Clamped,
     .built = 0,
     .changed = &limits,
     .written = OnceLimitChosen},
    {.id = O::WeeklyLimit,
     .key = "weekly_limit_minutes",
     .kind = Number,
     .fallback = 0,
     .min = 0,
     .max = 7 * 24 * 60,
     .outside = Outside::Clamped,
     .built = 0,
     .changed = &limits,
     .written = OnceLimitChosen},
    {.id = O::LimitWarn,
     .key = "limit_warn_minutes",
     .kind = Number,
     .fallback = 10,
     .min = 0,
     .max = 60,
     .outside = Outside::Clamped,
     .built = 10,
     .changed = &limits,
     .written = OnceLimitChosen},
    {.id = O::LimitLock,
     .key = "limit_lock",
     .kind = Flag,
     .fallback = 0,
     .min = 0,
     .max = 1,
     .outside = Outside::Clamped,
     .built = 0,
     .changed = &limits,
     .written = OnceLimitChosen},
};
// The values are indexed by Option, so a row in the wrong place, a missing one or one too many has
// to stop the build.
constexpr bool inEnumOrder()
{
    for (std::size_t i = 0; i < std::size(Rows); ++i)
        if (Rows[i].id != Option(i))
            return false;
    return std::size(Rows) == std::size_t(Option::Count);
}
static_assert(inEnumOrder(), "one row per option, in the order of Option");

// The orders in which the load and "Default" apply the options; "applied" ones
// signal even when unchanged. Rows a list does not name come after it, in the
// file's order.
struct Step {
    Option id;
    // The extra signal follows setValue, so an applied option whose value changes signals twice.
    bool applied;
};
// The constructor signals nothing, so a listener that must hear its value at the load needs true
// here: when the file says 0 for refresh, as built, setValue alone stays silent.
constexpr Step LoadOrder[] = {
    {O::Refresh, true},
    {O::SuspendCount, false},
    {O::Splash, false},
    {O::Autorun, false},
    {O::EasyMove, false},
    {O::Minimize, true},
    {O::ShowTray, true},
    {O::ModernSkin, false},
    {O::FadeInterval, true},
    {O::FadeStep, true},
    // The threshold before the watch it sets.
    {O::AwayMinutes, false},
    {O::CountPresence, false},
};
// Refresh alone signals even when it is at its default already. The presence and limit options are
// not named and so come last, in the order of Rows.
constexpr Step DefaultOrder[] = {
    {O::Refresh, true},       {O::SuspendCount, false}, {O::Autorun, false},  {O::EasyMove, false},
    {O::Splash, false},       {O::ShowTray, false},     {O::Minimize, false}, {O::ModernSkin, false},
    {O::FadeInterval, false}, {O::FadeStep, false},
};

// Compares in 64 bits before narrowing: 4294967301 cut to 32 bits would pass as 5, but as an
// interval it becomes 50. An interval of 0 becomes 1, while a refresh index out of range goes to
// its default, not to the nearest end.
int fitted(const OptionRow &row, long long value)
{
    if (row.kind == Flag)
        return value != 0;
    if (value >= row.min && value <= row.max)
        return int(value);
    return row.outside == Outside::Default ? row.fallback : int(std::clamp<long long>(value, row.min, row.max));
}

// Applies the options in the list's order, then the rows it does not name.
void applyInOrder(Options &options, std::span<const Step> order,
                  const std::function<long long(const OptionRow &)> &valueOf)
{
    bool named[int(Option::Count)] = {};
    const auto apply = [&](Option id, bool applied) {
        named[int(id)] = true;
        const OptionRow &row = Options::row(id);
        options.setValue(id, valueOf(row));
        if (applied)
            options.applyValue(id);
    };
    for (const Step &step : order)
        apply(step.id, step.applied);
    for (const OptionRow &row : Options::rows())
        if (!named[int(row.id)])
            apply(row.id, false);
}

} // namespace

Options::Options(QObject *parent) : QObject(parent)
{
    // Built values, not defaults: the load then signals wherever the file differs from how the
    // windows were built, such as an interval of 10 against the built 20.
    for (const OptionRow &row : Rows)
        values_[int(row.id)] = row.built;
}

std::span<const OptionRow> Options::rows()
{
    return Rows;
}

void Options::setValue(Option id, long long value)
{
    // Autorun has a second field to keep, the user's choice, which the general path would miss.
    if (id == Option::Autorun)
        return setAutorun(value != 0);
    const OptionRow &r = row(id);
    // Fitted before the comparison, so an interval of 99 set over a stored 50 is no change.
    const int next = fitted(r, value);
    if (values_[int(id)] == next)
        return;
    values_[int(id)] = next;
    applyValue(id);
}

void Options::applyValue(Option id)
{
    const OptionRow &r = row(id);
    if (r.changed)
        r.changed(*this, value(id));
    // The value is read again here: if the autostart entry could not be written during
    // autorunChanged, the option is off by now, and this signal says 0.
    emit valueChanged(id, value(id));
}

void Options::setAutorun(bool on)
{
    // The box following a failed entry sets what is already shown: no choice of the user's.
    if (autorun() == on)
        return;
    autorunChoice_ = on;
    values_[int(Option::Autorun)] = on;
    applyValue(Option::Autorun);
}

// Only the shown state goes to 0; autorunChoice_ keeps the user's 1, which save writes. The signal
// sent from here makes AutorunEntry remove the entry.
void Options::autorunEntryFailed()
{
    if (!autorun())
        return;
    values_[int(Option::Autorun)] = 0;
    applyValue(Option::Autorun);
}

void Options::load(const IniStore &store)
{
    applyInOrder(*this, LoadOrder, [&store](const OptionRow &row) -> long long {
        const QString key = QLatin1String(row.key);
        if (row.kind == Flag)
            return store.readBool(Init, key, row.fallback != 0);
        return store.readInteger(Init, key, row.fallback);
    });
    emit loaded();
}

void Options::save(IniStore &store) const
{
    // A group is written whole once one of its options differs from its default or has its key in
    // the file: away_minutes at 10 brings count_presence along. The test for the key lets an
    // option set back to its default overwrite the old entry.
    const auto chosen = [&](OptionRow::Written group) {
        return std::any_of(std::begin(Rows), std::end(Rows), [&](const OptionRow &row) {
            return row.written == group
                   && (value(row.id) != row.fallback || store.valueExists(Init, QLatin1String(row.key)));
        });
    };
    const bool presenceChosen = chosen(OnceChosen), limitsChosen = chosen(OnceLimitChosen);
    std::vector<std::pair<QString, QString>> entries;
    for (const OptionRow &row : Rows) {
        if ((row.written == OnceChosen && !presenceChosen) || (row.written == OnceLimitChosen && !limitsChosen))
            continue;
        const int stored = row.id == Option::Autorun ? autorunChoice_ : value(row.id);
        entries.emplace_back(QLatin1String(row.key), row.kind == Flag ? boolText(stored) : integerText(stored));
    }
    store.writeStrings(Init, entries);
}

void Options::restoreDefaults()
{
    // Goes through setValue, so autorun set back to 1 counts as the user's choice, and after a
    // failed entry the write is tried again.
    applyInOrder(*this, DefaultOrder, [](const OptionRow &row) -> long long { return row.fallback; });
}

} // namespace horolan
