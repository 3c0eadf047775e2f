#pragma once

#include <QObject>

namespace horolan {

class IniStore;

// The ten persisted options, and two of our own after them (only the time in
// use counts, and after how many minutes without input): their values, keys,
// defaults, ranges and the order in which they are saved. Windows edit the record and react to its
// signals; a setter signals only when the value changes. load() and
// restoreDefaults() keep the file's observable rules: what each applies,
// in which order, and what they leave untouched.
class Options : public QObject {
    Q_OBJECT
public:
    static constexpr int RefreshEntries = 5;  // "1" to "5" minutes
    static constexpr int MinFade = 1;
    static constexpr int MaxFade = 50;
    static constexpr int MinAwayMinutes = 1;
    static constexpr int MaxAwayMinutes = 60;
    static constexpr int DefaultAwayMinutes = 5;

    explicit Options(QObject *parent = nullptr);

    int refreshIndex() const { return refreshIndex_; }
    int refreshIntervalMs() const { return (refreshIndex_ + 1) * 60000; }
    bool suspendCount() const { return suspendCount_; }
    bool splash() const { return splash_; }
    bool autorun() const { return autorun_; } // as this run shows it
    bool easyMove() const { return easyMove_; }
    bool minimize() const { return minimize_; }
    bool showTray() const { return showTray_; }
    int fadeInterval() const { return fadeInterval_; }
    int fadeStep() const { return fadeStep_; }
    bool modernSkin() const { return modernSkin_; }
    bool countPresence() const { return countPresence_; }
    int awayMinutes() const { return awayMinutes_; }

    void setRefreshIndex(int index); // outside 0..4: entry 0
    void setSuspendCount(bool on);
    void setSplash(bool on);
    void setAutorun(bool on);
    // The autostart entry cannot be written: this run shows the option off,
    // while the choice that is saved stays as the user made it.
    void autorunEntryFailed();
    void setEasyMove(bool on);
    void setMinimize(bool on);
    void setShowTray(bool on);
    void setFadeInterval(int ms); // clamped to 1..50
    void setFadeStep(int step);   // clamped to 1..50
    void setModernSkin(bool on);
    void setCountPresence(bool on);
    void setAwayMinutes(int minutes); // clamped to 1..60

    // Reads the keys of "init". A missing key, or one that is not a whole
    // number, gives its default. The refresh interval, minimize, tray icon,
    // fade interval and step are applied (signalled) even when unchanged.
    void load(const IniStore &store);
    // Writes the ten keys in one crash-safe rewrite, and our two after them
    // once they are in the file or differ from their defaults: a file of a
    // user who never chose them stays as it was. Throws WriteError.
    void save(IniStore &store) const;
    // The built-in defaults; only what changes signals. Writes nothing.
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
    // After load() has applied every value.
    void loaded();

private:
    // Built states: every window is built in the modern skin, the fade
    // timers run at 20 ms until the load applies "interval".
    int refreshIndex_ = 0;
    bool suspendCount_ = false;
    bool splash_ = true;
    bool autorun_ = true;
    bool autorunChoice_ = true;
    bool easyMove_ = true;
    bool minimize_ = false;
    bool showTray_ = true;
    int fadeInterval_ = 20;
    int fadeStep_ = 10;
    bool modernSkin_ = true;
    bool countPresence_ = false;
    int awayMinutes_ = DefaultAwayMinutes;
};

} // namespace horolan
