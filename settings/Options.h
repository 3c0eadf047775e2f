#pragma once

#include <QObject>

#include <span>

namespace horolan {

class IniStore;
class Options;

// The persisted options, one per row of Options::rows().
enum class Option {
    Refresh,
    SuspendCount,
    Splash,
    Autorun,
    EasyMove,
    Minimize,
    ShowTray,
    FadeInterval,
    FadeStep,
    ModernSkin,
    CountPresence,
    AwayMinutes,
    DailyLimit,
    WeeklyLimit,
    LimitWarn,
    LimitLock,
    Count
};

// Everything the record knows of one option: where it is stored, the value a
// missing or unreadable key gives (which "Default" also puts back), the range
// of a number, the state the program is built in, and the signal of a change.
struct OptionRow {
    enum class Kind { Flag, Number };
    enum class Outside { Clamped, Default }; // what a number outside the range becomes
    // Ours beyond the ten: written together with the others of their group
    // (presence, limits), and only once one of them is chosen or in the file,
    // so a file of a user who never chose them stays as it was.
    enum class Written { Always, OnceChosen, OnceLimitChosen };

    Option id;
    const char *key; // in "init"
    Kind kind;
    int fallback;
    int min;
    int max;
    Outside outside;
    int built;
    void (*changed)(Options &, int value); // its own signal; valueChanged follows it
    Written written = Written::Always;
};

// The persisted options: the ten of the file, and ours after them (only the
// time in use counts, and after how many minutes without input; the daily and
// weekly limits, the warning before them and the lock at them).
// Windows edit the record and react to its signals;
// a setter signals only when the value changes. load(), save() and
// restoreDefaults() walk the rows; the order in which the load and "Default"
// apply them is their own, kept as lists beside the rows.
class Options : public QObject {
    Q_OBJECT
public:
    static constexpr int RefreshEntries = 5; // "1" to "5" minutes

    explicit Options(QObject *parent = nullptr);

    // In the order the file holds them.
    static std::span<const OptionRow> rows();
    static const OptionRow &row(Option id) { return rows()[int(id)]; }

    int value(Option id) const { return values_[int(id)]; }
    // Brought into the row's range; signals only a change.
    void setValue(Option id, long long value);
    // Signals the value as it is, as a change would.
    void applyValue(Option id);

    int refreshIndex() const { return value(Option::Refresh); }
    int refreshIntervalMs() const { return (refreshIndex() + 1) * 60000; }
    bool suspendCount() const { return value(Option::SuspendCount); }
    bool splash() const { return value(Option::Splash); }
    bool autorun() const { return value(Option::Autorun); } // as this run shows it
    bool easyMove() const { return value(Option::EasyMove); }
    bool minimize() const { return value(Option::Minimize); }
    bool showTray() const { return value(Option::ShowTray); }
    int fadeInterval() const { return value(Option::FadeInterval); }
    int fadeStep() const { return value(Option::FadeStep); }
    bool modernSkin() const { return value(Option::ModernSkin); }
    bool countPresence() const { return value(Option::CountPresence); }
    int awayMinutes() const { return value(Option::AwayMinutes); }
    int dailyLimitMinutes() const { return value(Option::DailyLimit); }   // 0: off
    int weeklyLimitMinutes() const { return value(Option::WeeklyLimit); } // 0: off
    int limitWarnMinutes() const { return value(Option::LimitWarn); }     // 0: no warning
    bool limitLock() const { return value(Option::LimitLock); }

    void setRefreshIndex(int index) { setValue(Option::Refresh, index); } // outside 0..4: entry 0
    void setSuspendCount(bool on) { setValue(Option::SuspendCount, on); }
    void setAutorun(bool on);
    // The autostart entry cannot be written: this run shows the option off,
    // while the choice that is saved stays as the user made it.
    void autorunEntryFailed();
    void setEasyMove(bool on) { setValue(Option::EasyMove, on); }
    void setMinimize(bool on) { setValue(Option::Minimize, on); }
    void setShowTray(bool on) { setValue(Option::ShowTray, on); }
    void setFadeInterval(int ms) { setValue(Option::FadeInterval, ms); } // clamped to 1..50
    void setFadeStep(int step) { setValue(Option::FadeStep, step); }     // clamped to 1..50
    void setModernSkin(bool on) { setValue(Option::ModernSkin, on); }
    void setCountPresence(bool on) { setValue(Option::CountPresence, on); }
    void setAwayMinutes(int minutes) { setValue(Option::AwayMinutes, minutes); }        // clamped to 1..60
    void setDailyLimitMinutes(int minutes) { setValue(Option::DailyLimit, minutes); }   // clamped to 0..1440
    void setWeeklyLimitMinutes(int minutes) { setValue(Option::WeeklyLimit, minutes); } // clamped to 0..10080
    void setLimitWarnMinutes(int minutes) { setValue(Option::LimitWarn, minutes); }     // clamped to 0..60
    void setLimitLock(bool on) { setValue(Option::LimitLock, on); }

    // Reads the keys of "init". A missing key, or one that is not a whole
    // number, gives its default. The refresh interval, minimize, tray icon,
    // fade interval and step are applied (signalled) even when unchanged.
    void load(const IniStore &store);
    // Writes the keys in one crash-safe rewrite, ours beyond the ten once
    // chosen; throws WriteError.
    void save(IniStore &store) const;
    // The built-in defaults; only what changes signals (the refresh interval
    // is applied). Writes nothing.
    void restoreDefaults();

signals:
    void refreshIndexChanged(int index);
    void suspendCountChanged(bool on);
    void splashChanged(bool on);
    void autorunChanged(bool on);
    void easyMoveChanged(bool on);
    void minimizeChanged(bool on);
    void showTrayChanged(bool on);
    void fadeIntervalChanged(int ms);
    void fadeStepChanged(int step);
    void modernSkinChanged(bool on);
    void countPresenceChanged(bool on);
    void awayMinutesChanged(int minutes);
    // Any of the four limit options.
    void limitsChanged();
    // Every change and every application, after the option's own signal.
    void valueChanged(horolan::Option option, int value);
    // After load() has applied every value.
    void loaded();

private:
    int values_[int(Option::Count)];
    int autorunChoice_ = 1; // what is saved, whatever a failed entry shows
};

} // namespace horolan
