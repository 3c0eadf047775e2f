/*
 * Builds the program's parts, connects them and takes them down again. The session comes first,
 * because it tells whether another instance already runs; if so, nothing else is made. Otherwise
 * the windows and the life object are created, then wired together, and only then are the stored
 * settings loaded, so that the changes made by the load travel over the connections already in
 * place. The parts know each other mostly through signals and small functions set here, which hold
 * plain pointers to objects owned by this class. end() removes the parts that lean on the session
 * before it ends the session itself.
 */
#include "app/Program.h"

#include "app/LimitNotices.h"
#include "app/LimitReminders.h"
#include "app/LimitUse.h"
#include "app/ProgramLife.h"
#include "app/Session.h"
#include "app/SessionLock.h"
#include "app/SessionNotices.h"
#include "app/SleepMonitor.h"
#include "settings/Autorun.h"
#include "settings/TFormOptions.h"
#include "shell/CommandMenu.h"
#include "shell/TCoolTrayIcon.h"
#include "shell/TForm1.h"
#include "shell/TFormAbout.h"
#include "shell/TFormSplash.h"
#include "statistics/TFormStatistics.h"

namespace {

// The caller passes its own way of showing, since the statistics window is opened through
// showRebuilt() and the options window through a plain show().
void toggle(QWidget &window, const std::function<void()> &show)
{
    if (window.isVisible())
        window.close();
    else
        show();
}

} // namespace

Program::Program(const StartupEnvironment &env)
{
    session_ = std::make_unique<Session>(env, settings_);
    // From here on a second instance has only session_; the other pointers stay null, which end()
    // copes with because resetting an empty pointer does nothing.
    if (session_->isSecondInstance())
        return;
    form1_ = std::make_unique<TForm1>(*session_, env.format);
    statistics_ = std::make_unique<TFormStatistics>(session_->timeKeeping());
    about_ = std::make_unique<TFormAbout>();
    splash_ = std::make_unique<TFormSplash>();
    options_ = std::make_unique<TFormOptions>(settings_);
    // env.desktopIcon is a function that may be unset, and calling an empty std::function throws,
    // hence the test before the call.
    life_ = std::make_unique<ProgramLife>(*session_, *form1_, *splash_, env.arguments, env.notificationArea,
                                          env.desktopIcon ? env.desktopIcon() : nullptr);
    notices_ = std::make_unique<SessionNotices>();
    // The wiring needs life_ and notices_ to exist already, as it takes the tray icon and the menu
    // from the one and connects the session's failures to the other. wireLimits() also connects to
    // the form and the statistics window.
    wireWindows();
    wireLook();
    wireLimits(env);
    autorun_ = std::make_unique<horolan::AutorunEntry>(settings_, env.autostartEntry, env.executablePath);
    options_->setPresenceAvailability(env.presenceAvailable);
    loadSettings(env);
    // Presence is started with the value just loaded, and the connection is made only afterwards,
    // so the load does not reach watchPresence() through it.
    Session *session = session_.get();
    session->watchPresence(settings_.countPresence());
    QObject::connect(&settings_, &horolan::Options::countPresenceChanged, session, &Session::watchPresence);
    QObject::connect(&settings_, &horolan::Options::awayMinutesChanged, session, &Session::setAwayMinutes);
    if (env.watchSleep)
        sleep_ = std::make_unique<SleepMonitor>();
    // sleep_ stays null when the environment does not ask for sleep to be watched; the session
    // then gets neither of these calls.
    if (sleep_) {
        QObject::connect(sleep_.get(), &SleepMonitor::suspending, session_.get(), &Session::bookTimeBeforeSleep);
        QObject::connect(sleep_.get(), &SleepMonitor::resumed, session_.get(), &Session::resumeCountingAfterSleep);
    }
}

Program::~Program()
{
    // Also right after an earlier end(): the resets find empty pointers, but session_ is kept, so
    // Session::end() is called a second time.
    end();
}

bool Program::isSecondInstance() const
{
    return session_->isSecondInstance();
}

void Program::startInLoop()
{
    // Needs the first instance: in a second one life_ is null, so isSecondInstance() has to be
    // asked before this.
    life_->startInLoop();
}

void Program::wireWindows()
{
    Session *session = session_.get();
    TForm1 *form1 = form1_.get();
    TFormStatistics *statistics = statistics_.get();
    TFormOptions *options = options_.get();
    TFormAbout *about = about_.get();
    TFormSplash *splash = splash_.get();

    ProgramLife *life = life_.get();
    // The tray icon and the menu belong to the life object; only their addresses are taken here,
    // so they are good for as long as life_ is.
    TCoolTrayIcon *tray = &life->trayIcon();
    QObject::connect(session, &Session::ticked, form1, &TForm1::showFigures);
    QObject::connect(session, &Session::writeFailed, notices_.get(), &SessionNotices::writeFailed);
    QObject::connect(session, &Session::finalTickFailed, notices_.get(), &SessionNotices::finalTickFailed);
    // A hidden statistics window is left alone at a refresh; it is brought up to date by
    // showRebuilt() when it is toggled open.
    QObject::connect(session, &Session::refreshed, statistics, [statistics] {
        if (statistics->isVisible())
            statistics->FormShow();
    });

    // The life object and the options window share one saver, so both ways of saving end in
    // Session::saveSettings().
    const auto saver = [this] { saveSettings(); };
    life->setSettingsSaver(saver);
    options->setSettingsSaver(saver);
    const auto picture = [form1] { return form1->mainPicture(); };
    statistics->setBackgroundSource(picture);
    options->setBackgroundSource(picture);

    QObject::connect(form1, &TForm1::aboutRequested, about, &QWidget::show);
    QObject::connect(form1, &TForm1::optionsToggleRequested, options,
                     [options] { toggle(*options, [options] { options->show(); }); });
    QObject::connect(form1, &TForm1::statisticsToggleRequested, statistics,
                     [statistics] { toggle(*statistics, [statistics] { statistics->showRebuilt(); }); });
    QObject::connect(form1, &TForm1::statisticsCloseRequested, statistics, &QWidget::close);
    options->setNotificationAreaSource([tray] { return tray->notificationAreaPresent(); });
    form1->setOtherWindowsCloser([statistics, about, options, splash] {
        bool closed = true;
        // close() stands before the && on purpose: each window is asked to close even after an
        // earlier one refused. If the second of the four refuses, the third and fourth are still
        // closed and the result is false.
        for (QWidget *window : std::initializer_list<QWidget *>{statistics, about, options, splash})
            closed = window->close() && closed;
        return closed;
    });

    // The menu's commands; showing the main window and the exit are the life's own.
    const CommandMenu *menu = &life->menu();
    // The menu's commands go to the main form's own click handlers, so a command chosen in the
    // tray menu and one chosen through the form take the same path.
    QObject::connect(menu, &CommandMenu::aboutChosen, form1, &TForm1::About1Click);
    QObject::connect(menu, &CommandMenu::refreshChosen, form1, &TForm1::Refresh1Click);
    QObject::connect(menu, &CommandMenu::deleteAllDataChosen, form1, &TForm1::DeleteAllData1Click);
    QObject::connect(menu, &CommandMenu::calculationChosen, form1, &TForm1::ShowHideCalcul1Click);
    QObject::connect(menu, &CommandMenu::optionsChosen, form1, &TForm1::Options1Click);
    QObject::connect(menu, &CommandMenu::statisticsChosen, form1, &TForm1::ShowHideStatistics1Click);
    QObject::connect(menu, &CommandMenu::historyChosen, form1, &TForm1::Whatsnew1Click);
    QObject::connect(menu, &CommandMenu::bugReportChosen, form1, &TForm1::Submitabug1Click);
    QObject::connect(menu, &CommandMenu::updatesChosen, form1, &TForm1::Checkforupdates1Click);
    QObject::connect(menu, &CommandMenu::forumChosen, form1, &TForm1::Forum1Click);
    QObject::connect(menu, &CommandMenu::closeWindowsChosen, form1, &TForm1::CloseWindow1Click);
    life->setFollowingWindows({statistics, about, options});

    QObject::connect(statistics, &TFormStatistics::refreshRequested, form1, &TForm1::Refresh1Click);
    QObject::connect(statistics, &TFormStatistics::menuRequested, life, &ProgramLife::popupMenuAt);
    QObject::connect(options, &TFormOptions::menuRequested, life, &ProgramLife::popupMenuAt);

    form1->setEasyMoveSource([this] { return settings_.easyMove(); });
    // Given once by hand, because the change signal connected below reports only later changes,
    // such as those made by the load.
    tray->setMinimizeToTray(settings_.minimize());
    QObject::connect(&settings_, &horolan::Options::refreshIndexChanged, session,
                     [this, session] { session->setRefreshInterval(settings_.refreshIntervalMs()); });
    QObject::connect(&settings_, &horolan::Options::minimizeChanged, tray, &TCoolTrayIcon::setMinimizeToTray);
    QObject::connect(&settings_, &horolan::Options::showTrayChanged, tray, &TCoolTrayIcon::setIconVisible);
}

// The limits' reminders follow the counting session's ticks and the options;
// with no limit on they do nothing at all.
void Program::wireLimits(const StartupEnvironment &env)
{
    Session *session = session_.get();
    ProgramLife *life = life_.get();
    // LimitUse keeps references to both arguments, so env.days must not be null, and the clock has
    // to outlive limitUse_.
    limitUse_ = std::make_unique<LimitUse>(session->timeKeeping(), *env.days);
    LimitUse *use = limitUse_.get();
    LimitReminders::Setting setting;
    setting.use = [use] { return use->now(); };
    // Called at the first notice, not here, so the sandbox test and the session bus connection in
    // LimitNotices::Setting wait until there is something to show.
    setting.channel = [life]() -> std::unique_ptr<NoticeChannel> {
        LimitNotices::Setting notices;
        notices.sandboxed = LimitNotices::inSandbox();
        // The result tells the fallback whether the tray could show the message; on false it uses
        // a small window instead.
        notices.balloon = [life](const QString &title, const QString &text) {
            return life->showTrayMessage(title, text);
        };
        return std::make_unique<LimitNotices>(notices);
    };
    // Without an instance folder the path stays empty, and the answers then last only for this
    // run.
    if (!env.instanceFolder.isEmpty())
        setting.stateFile = env.instanceFolder + QStringLiteral("/horolan-limits");
    // The buses are asked for when the lock is due, so setting up the reminders opens no
    // connection for it.
    setting.lock = [] { lockSession(QDBusConnection::systemBus(), QDBusConnection::sessionBus()); };
    limits_ = std::make_unique<LimitReminders>(settings_, std::move(setting));
    LimitReminders *limits = limits_.get();

    // Shared by the tick, the refresh and the option changes. If counting failed to start, there
    // are no figures to judge, and since only a reckoning makes the timer, none is made either.
    const auto reckon = [session, limits] {
        if (!session->timeKeeping().startFailed())
            limits->reckon();
    };
    QObject::connect(session, &Session::ticked, limits, reckon);
    // The week has to be forgotten first: LimitUse keeps the sum of the earlier days for the whole
    // date, and reckoning before that would use the figures from before the refresh.
    QObject::connect(session, &Session::refreshed, limits, [use, reckon] {
        use->forgetWeek();
        reckon();
    });
    // Once loaded: the load sets the four one by one.
    QObject::connect(&settings_, &horolan::Options::loaded, limits, [this, limits, reckon] {
        QObject::connect(&settings_, &horolan::Options::limitsChanged, limits, reckon);
    });
    QObject::connect(limits, &LimitReminders::timeLeftChanged, life, &ProgramLife::showLimitLeft);
    QObject::connect(limits, &LimitReminders::timeLeftChanged, form1_.get(), &TForm1::showLimitLeft);
    CommandMenu *menu = &life->menu();
    QObject::connect(limits, &LimitReminders::answersWanted, menu, &CommandMenu::showLimitAnswers);
    // The menu's answers carry no scope, so they go to both limits, unlike the buttons of a
    // notice, which answer for their own.
    QObject::connect(menu, &CommandMenu::snoozeLimitChosen, limits, &LimitReminders::snooze);
    QObject::connect(menu, &CommandMenu::enoughForTodayChosen, limits, &LimitReminders::enough);

    TFormStatistics *statistics = statistics_.get();
    const auto drawn = [this, statistics] {
        statistics->setLimits(settings_.dailyLimitMinutes(), settings_.weeklyLimitMinutes());
    };
    // Connected at once, not after the load as the reckoning is, so the load's own changes already
    // give the statistics window its limits.
    QObject::connect(&settings_, &horolan::Options::limitsChanged, statistics, drawn);
}

// Parts is deduced from the SkinSwitch method passed in, so a window whose skinParts() does not
// fit that method fails to compile. Nothing is joined at the call itself; that waits for built,
// since the buttons and parts exist only from then on.
template <typename Window, typename Parts>
void Program::joinWhenBuilt(Window *window, void (horolan::skin::SkinSwitch::*join)(Parts))
{
    QObject::connect(window, &DeferredWindow::built, window, [this, window, join] {
        // Fetched once, so the buttons that join the fade are the very ones settled below.
        const QList<FadeButton *> members = window->fadeButtons();
        fadeButtons_->add(members);
        // Built after the start-up, the start-up fade is long over.
        if (life_->started())
            for (FadeButton *button : members)
                button->settle();
        (skins_.get()->*join)(window->skinParts());
    });
}

// The label-buttons' fade, the skins, and what the about and splash windows
// take from the others.
void Program::wireLook()
{
    TForm1 *form1 = form1_.get();
    TFormStatistics *statistics = statistics_.get();
    TFormOptions *options = options_.get();
    TFormAbout *about = about_.get();
    TFormSplash *splash = splash_.get();

    fadeButtons_ = std::make_unique<FadeButtons>();
    // Interval and step start from the present options and then follow their signals, so values
    // read later by loadSettings() arrive too.
    fadeButtons_->setInterval(settings_.fadeInterval());
    fadeButtons_->setStep(settings_.fadeStep());
    QObject::connect(&settings_, &horolan::Options::fadeIntervalChanged, fadeButtons_.get(), &FadeButtons::setInterval);
    QObject::connect(&settings_, &horolan::Options::fadeStepChanged, fadeButtons_.get(), &FadeButtons::setStep);

    skins_ = std::make_unique<horolan::skin::SkinSwitch>();
    QObject::connect(&settings_, &horolan::Options::modernSkinChanged, form1, [this](bool on) {
        if (skins_)
            skins_->apply(on);
    });
    // Each window joins the fade and the skins when its controls are built.
    using horolan::skin::SkinSwitch;
    joinWhenBuilt(form1, &SkinSwitch::addMainWindow);
    joinWhenBuilt(about, &SkinSwitch::addAbout);
    joinWhenBuilt(options, &SkinSwitch::addOptions);
    joinWhenBuilt(statistics, &SkinSwitch::addStatistics);

    const Session *session = session_.get();
    // Handed over as a function, so the window gets the session's path as it is when it asks, not
    // as it was during the wiring.
    about->setDataFilePathSource([session] { return session->dataFilePath(); });
    about->setBackgroundSource([form1] { return form1->mainPicture(); });
    QObject::connect(about, &TFormAbout::menuRequested, life_.get(), &ProgramLife::popupMenuAt);
    splash->setVersionSource(&TFormAbout::version);
    // The splash's timer runs only while there is a splash to close.
    QObject::connect(splash, &TFormSplash::shown, life_.get(), &ProgramLife::startSplashTimer);
    QObject::connect(splash, &TFormSplash::hidden, life_.get(), &ProgramLife::stopSplashTimer);
    QObject::connect(splash, &TFormSplash::menuRequested, life_.get(), &ProgramLife::popupMenuAt);
}

void Program::loadSettings(const StartupEnvironment &env)
{
    const horolan::TimeKeeping &tk = session_->timeKeeping();
    // With a failed or absent data file the options keep the values they have, no outlines are
    // installed and the splash is not shown.
    if (tk.dataFileFailed() || !tk.dataFile())
        return;
    // Has to come before the two tests below, which read the options it fills.
    settings_.load(*tk.dataFile());
    // Stored off, the load switched to the classic skin; on, the windows stay
    // as built and get their outlines.
    if (settings_.modernSkin())
        skins_->installOutlines();
    // Shown with any argument; a start without one hides it again.
    if (settings_.splash() && !env.arguments.isEmpty())
        splash_->show();
}

horolan::presence::PresenceMeter *Program::presenceMeter()
{
    return session_->presenceMeter();
}

void Program::saveSettings()
{
    session_->saveSettings();
}

void Program::end()
{
    // The session goes last: it books the final tick.
    sleep_.reset();
    // Goes while the life object, the session and limitUse_ still exist, because the reminders'
    // functions hold plain pointers to them.
    limits_.reset(); // withdraws its notices
    autorun_.reset();
    options_.reset();
    splash_.reset();
    about_.reset();
    statistics_.reset();
    // Only ended, not destroyed, so isSecondInstance() can still be asked afterwards.
    if (session_)
        session_->end();
}
