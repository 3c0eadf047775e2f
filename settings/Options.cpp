#include "settings/Options.h"

#include "timekeeping/IniStore.h"

#include <algorithm>

namespace horolan {

namespace {

const QString Init = QStringLiteral("init");

struct Key {
    static inline const QString refresh = QStringLiteral("refresh");
    static inline const QString suspendCount = QStringLiteral("suspend_count");
    static inline const QString splash = QStringLiteral("splash");
    static inline const QString autorun = QStringLiteral("autorun");
    static inline const QString easyMove = QStringLiteral("easymove");
    static inline const QString minimize = QStringLiteral("minimize");
    static inline const QString showTray = QStringLiteral("showtray");
    static inline const QString interval = QStringLiteral("interval");
    static inline const QString step = QStringLiteral("step");
    static inline const QString modernSkin = QStringLiteral("modernskin");
    static inline const QString countPresence = QStringLiteral("count_presence");
    static inline const QString awayMinutes = QStringLiteral("away_minutes");
};

int clampFade(long long value)
{
    return int(std::clamp<long long>(value, Options::MinFade, Options::MaxFade));
}

int clampAway(long long value)
{
    return int(std::clamp<long long>(value, Options::MinAwayMinutes, Options::MaxAwayMinutes));
}

// Sets a member and signals, only when the value changes.
template <typename T, typename Signal>
void update(Options *self, T &member, T value, Signal signal)
{
    if (member == value)
        return;
    member = value;
    emit(self->*signal)(value);
}

} // namespace

Options::Options(QObject *parent) : QObject(parent)
{
}

void Options::setRefreshIndex(int index)
{
    update(this, refreshIndex_, index >= 0 && index < RefreshEntries ? index : 0, &Options::refreshIndexChanged);
}

void Options::setSuspendCount(bool on) { update(this, suspendCount_, on, &Options::suspendCountChanged); }
void Options::setSplash(bool on) { update(this, splash_, on, &Options::splashChanged); }
void Options::setAutorun(bool on)
{
    // The box following a failed entry sets what is already shown: no choice of the user's.
    if (autorun_ == on)
        return;
    autorunChoice_ = on;
    update(this, autorun_, on, &Options::autorunChanged);
}

void Options::autorunEntryFailed() { update(this, autorun_, false, &Options::autorunChanged); }
void Options::setEasyMove(bool on) { update(this, easyMove_, on, &Options::easyMoveChanged); }
void Options::setMinimize(bool on) { update(this, minimize_, on, &Options::minimizeChanged); }
void Options::setShowTray(bool on) { update(this, showTray_, on, &Options::showTrayChanged); }
void Options::setFadeInterval(int ms) { update(this, fadeInterval_, clampFade(ms), &Options::fadeIntervalChanged); }
void Options::setFadeStep(int step) { update(this, fadeStep_, clampFade(step), &Options::fadeStepChanged); }
void Options::setModernSkin(bool on) { update(this, modernSkin_, on, &Options::modernSkinChanged); }
void Options::setCountPresence(bool on) { update(this, countPresence_, on, &Options::countPresenceChanged); }
void Options::setAwayMinutes(int minutes)
{
    update(this, awayMinutes_, clampAway(minutes), &Options::awayMinutesChanged);
}

void Options::load(const IniStore &store)
{
    const auto integer = [&store](const QString &key, long long fallback) {
        return store.readInteger(Init, key, fallback);
    };
    const auto boolean = [&store](const QString &key, bool fallback) { return store.readBool(Init, key, fallback); };

    const long long refresh = integer(Key::refresh, 0);
    setRefreshIndex(refresh >= 0 && refresh < RefreshEntries ? int(refresh) : 0);
    emit refreshIndexChanged(refreshIndex_);
    setSuspendCount(boolean(Key::suspendCount, false));
    setSplash(boolean(Key::splash, true));
    setAutorun(boolean(Key::autorun, true));
    setEasyMove(boolean(Key::easyMove, true));
    setMinimize(boolean(Key::minimize, false));
    emit minimizeChanged(minimize_);
    setShowTray(boolean(Key::showTray, true));
    emit showTrayChanged(showTray_);
    setModernSkin(boolean(Key::modernSkin, false));
    setFadeInterval(clampFade(integer(Key::interval, 10)));
    emit fadeIntervalChanged(fadeInterval_);
    setFadeStep(clampFade(integer(Key::step, 10)));
    emit fadeStepChanged(fadeStep_);
    setAwayMinutes(clampAway(integer(Key::awayMinutes, DefaultAwayMinutes)));
    setCountPresence(boolean(Key::countPresence, false));
    emit loaded();
}

void Options::save(IniStore &store) const
{
    std::vector<std::pair<QString, QString>> entries{
        {Key::refresh, integerText(refreshIndex_)},
        {Key::suspendCount, boolText(suspendCount_)},
        {Key::splash, boolText(splash_)},
        {Key::autorun, boolText(autorunChoice_)},
        {Key::easyMove, boolText(easyMove_)},
        {Key::minimize, boolText(minimize_)},
        {Key::showTray, boolText(showTray_)},
        {Key::interval, integerText(fadeInterval_)},
        {Key::step, integerText(fadeStep_)},
        {Key::modernSkin, boolText(modernSkin_)},
    };
    if (countPresence_ || awayMinutes_ != DefaultAwayMinutes || store.valueExists(Init, Key::countPresence)
        || store.valueExists(Init, Key::awayMinutes)) {
        entries.emplace_back(Key::countPresence, boolText(countPresence_));
        entries.emplace_back(Key::awayMinutes, integerText(awayMinutes_));
    }
    store.writeStrings(Init, entries);
}

void Options::restoreDefaults()
{
    setRefreshIndex(0);
    // The interval is applied like a choice in the list; an unchanged one
    // leaves the countdown running.
    emit refreshIndexChanged(refreshIndex_);
    setSuspendCount(false);
    setAutorun(true);
    setEasyMove(true);
    setSplash(true);
    setShowTray(true);
    setMinimize(false);
    setModernSkin(false);
    setFadeInterval(10);
    setFadeStep(10);
    setCountPresence(false);
    setAwayMinutes(DefaultAwayMinutes);
}

} // namespace horolan
