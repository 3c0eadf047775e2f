#pragma once

#include "app/StartupEnvironment.h"
#include "settings/Options.h"
#include "shell/SkinSwitch.h"
#include "shell/FadeButton.h"

#include <memory>

namespace horolan {
class AutorunEntry;
namespace presence {
class PresenceMeter;
}
} // namespace horolan
class LimitReminders;
class LimitUse;
class ProgramLife;
class Session;
class SessionNotices;
class SleepMonitor;
class TForm1;
class TFormAbout;
class TFormOptions;
class TFormSplash;
class TFormStatistics;

// The counting session, the five windows and the options record, created in
// the order of a start and wired to each other here, the one place that
// knows them all. The windows' controls come at their first showing
// (DeferredWindow).
class Program {
public:
    explicit Program(const StartupEnvironment &env);
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    bool isSecondInstance() const;
    // The start sequence, from the event loop that comes next.
    void startInLoop();

    Session &session() { return *session_; }
    ProgramLife &life() { return *life_; }
    TForm1 &mainWindow() { return *form1_; }
    TFormStatistics &statisticsWindow() { return *statistics_; }
    TFormAbout &aboutWindow() { return *about_; }
    TFormSplash &splashWindow() { return *splash_; }
    TFormOptions &optionsWindow() { return *options_; }
    horolan::Options &options() { return settings_; }
    SleepMonitor *sleepMonitor() { return sleep_.get(); }
    horolan::presence::PresenceMeter *presenceMeter();
    FadeButtons &fadeButtons() { return *fadeButtons_; }
    horolan::skin::SkinSwitch &skinSwitch() { return *skins_; }
    LimitReminders &limitReminders() { return *limits_; }

    // Writes the options to the data file; nothing when it failed at
    // start. Throws WriteError.
    void saveSettings();
    // The windows go, then the session books the final tick and releases
    // the data file and the locks.
    void end();

private:
    void loadSettings(const StartupEnvironment &env);
    void wireWindows();
    void wireLook();
    void wireLimits(const StartupEnvironment &env);
    template <typename Window, typename Parts>
    void joinWhenBuilt(Window *window, void (horolan::skin::SkinSwitch::*join)(Parts));

    horolan::Options settings_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TFormStatistics> statistics_;
    std::unique_ptr<TFormAbout> about_;
    std::unique_ptr<TFormSplash> splash_;
    std::unique_ptr<TFormOptions> options_;
    // Goes before the windows it shows and hides.
    std::unique_ptr<ProgramLife> life_;
    std::unique_ptr<SessionNotices> notices_;
    std::unique_ptr<SleepMonitor> sleep_;
    std::unique_ptr<FadeButtons> fadeButtons_;
    std::unique_ptr<horolan::skin::SkinSwitch> skins_;
    std::unique_ptr<horolan::AutorunEntry> autorun_;
    std::unique_ptr<LimitUse> limitUse_;
    std::unique_ptr<LimitReminders> limits_;
};
