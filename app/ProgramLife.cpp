#include "app/ProgramLife.h"

#include "app/Session.h"
#include "shell/CommandMenu.h"
#include "shell/ErrorBox.h"
#include "shell/TCoolTrayIcon.h"
#include "shell/TForm1.h"
#include "shell/WindowGroup.h"

#include <QCoreApplication>
#include <QSystemTrayIcon>
#include <QTimer>

ProgramLife::ProgramLife(Session &session, TForm1 &mainWindow, QWidget &splash, QStringList arguments,
                         std::function<bool()> notificationArea, DesktopIcon *desktopIcon, QObject *parent)
    : QObject(parent), session_(session), mainWindow_(mainWindow), splash_(&splash), arguments_(std::move(arguments)),
      menu_(std::make_unique<CommandMenu>())
{
    setObjectName(QStringLiteral("ProgramLife"));
    tray_ = new TCoolTrayIcon(&mainWindow, std::move(notificationArea), desktopIcon, this);
    tray_->setPopupMenu(menu_.get());
    connect(tray_, &TCoolTrayIcon::mouseDown, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            showMainWindow();
    });
    connect(menu_.get(), &CommandMenu::showMainWindowChosen, this, &ProgramLife::showMainWindow);
    connect(menu_.get(), &CommandMenu::exitChosen, this, &ProgramLife::exitProgram);
    windowGroup_ = new WindowGroup(&mainWindow);
    connect(tray_, &TCoolTrayIcon::withdrawing, windowGroup_, &WindowGroup::withdrawMembers);
    connect(tray_, &TCoolTrayIcon::minimizedToTaskbar, windowGroup_, &WindowGroup::minimizeMembers);
    connect(&mainWindow, &TForm1::menuRequested, this, &ProgramLife::popupMenuAt);
    connect(&mainWindow, &TForm1::minimizeRequested, tray_, &TCoolTrayIcon::minimizeMainWindow);
    connect(&mainWindow, &TForm1::hideRequested, tray_, &TCoolTrayIcon::hideMainWindowToTray);
    connect(&session, &Session::ticked, tray_, [this](const horolan::Figures &figures) {
        const QString limitLeft = hintFigures_ ? hintFigures_->limitLeft : QString();
        hintFigures_ = figures;
        hintFigures_->limitLeft = limitLeft;
        tray_->setHint(hintFigures_->trayHint());
    });
    connect(&session, &Session::showRequested, this, &ProgramLife::showMainWindow);
    connect(&session, &Session::failed, this, &ProgramLife::endOnStartFailure);

    TimerInit = new QTimer(this);
    TimerInit->setObjectName(QStringLiteral("TimerInit"));
    TimerInit->setSingleShot(true);
    TimerInit->setInterval(1);
    connect(TimerInit, &QTimer::timeout, this, &ProgramLife::start);
    TimerSplash = new QTimer(this);
    TimerSplash->setObjectName(QStringLiteral("TimerSplash"));
    TimerSplash->setSingleShot(true);
    TimerSplash->setInterval(3500);
    connect(TimerSplash, &QTimer::timeout, this, [this] {
        if (splash_)
            splash_->close();
    });
}

// The menu is no window's child: it goes with its owner.
ProgramLife::~ProgramLife() = default;

void ProgramLife::startInLoop()
{
    if (!started_)
        TimerInit->start();
}

void ProgramLife::start()
{
    TimerInit->stop();
    const bool hidden = !arguments_.isEmpty();
    mainWindow_.showAtStart(hidden);
    if (hidden) {
        for (const QString &argument : arguments_)
            if (argument.toLower() == QLatin1String("hide"))
                tray_->hideMainWindowToTray();
    } else {
        if (splash_)
            splash_->close();
        TimerSplash->stop();
        tray_->showMainWindow();
    }
    mainWindow_.startEnded();
    started_ = true;
    // A first tick whose write fails is told; the start goes on.
    horolan::runOrSayWhy([this] { session_.startCounting(); });
    session_.endStartSequence();
}

// The main window comes up behind the error's box.
void ProgramLife::endOnStartFailure(const horolan::StartFailure &failure)
{
    if (splash_)
        splash_->close();
    tray_->showMainWindow();
    mainWindow_.showStartFailure(failure);
    // exit, not quit: a quit asks the windows to close, which the main
    // window refuses. Status 1, so that a script, the desktop's log or a
    // service manager sees it.
    QCoreApplication::exit(1);
}

void ProgramLife::setFollowingWindows(const QList<QWidget *> &windows)
{
    windowGroup_->setMembers(windows);
}

void ProgramLife::popupMenuAt(const QPoint &globalPosition)
{
    menu_->popup(globalPosition);
}

void ProgramLife::showMainWindow()
{
    tray_->restoreMainWindow();
}

void ProgramLife::exitProgram()
{
    if (!horolan::askYesNo(&mainWindow_, QStringLiteral("Realy Exit???"),
                           QStringLiteral("This will stop monitoring the computer !\n\r"
                                          "       Are you sure you want to Exit?")))
        return;
    exitConfirmed_ = true;
    if (!horolan::runOrSayWhy(saveSettings_))
        return;
    mainWindow_.hide();
    session_.end();
    QCoreApplication::exit(0);
}

void ProgramLife::startSplashTimer()
{
    TimerSplash->start();
}

void ProgramLife::stopSplashTimer()
{
    TimerSplash->stop();
}

void ProgramLife::showLimitLeft(const QString &text)
{
    if (!hintFigures_)
        hintFigures_.emplace();
    hintFigures_->limitLeft = text;
    if (!hintFigures_->today.isEmpty())
        tray_->setHint(hintFigures_->trayHint());
}

bool ProgramLife::showTrayMessage(const QString &title, const QString &text)
{
    QSystemTrayIcon *icon = tray_->systemTrayIcon();
    if (!icon || !icon->isVisible() || !tray_->notificationAreaPresent())
        return false;
    icon->showMessage(title, text, QSystemTrayIcon::Warning);
    return true;
}
