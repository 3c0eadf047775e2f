#pragma once

#include "Forms.h"
#include "StartupEnvironment.h"
#include "TimeKeeping.h"

#include <QPixmap>
#include <QWidget>

#include <memory>

class QLineEdit;
class QMenu;
class QTimer;
class SingleInstance;
class TCoolTrayIcon;

// The main window: the four figures, the clock line, the command menu; it
// owns the counting core and the single-instance lock.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    TForm1(Forms &forms, const StartupEnvironment &env, QWidget *parent = nullptr);
    ~TForm1() override;

    horolan::TimeKeeping &timeKeeping() { return timeKeeping_; }
    const QStringList &arguments() const { return arguments_; }

    // The body picture the other windows copy as their background.
    QPixmap mainPicture() const;
    // Opens PopupMenu1 just under the icon of the given window.
    void popupMenuUnder(const QWidget *window, const QWidget *icon);

    bool IsSecondInstance = false;
    bool ExitRequested = false;

    QMenu *PopupMenu1 = nullptr;
    TCoolTrayIcon *CoolTrayIcon1 = nullptr;
    QTimer *TimerInit = nullptr;
    QTimer *TimerCalcul = nullptr;
    QTimer *TimerTime = nullptr;
    QTimer *TimerSplash = nullptr;

public slots:
    void TimerInitTimer();
    void TimerCalculTimer();
    void TimerTimeTimer();
    void Refresh1Click();
    void FormDestroy();

private:
    void FormCreate(const StartupEnvironment &env);
    void showFigures();
    void reportFatalStartErrors();
    QTimer *makeTimer(const char *name, int interval, bool singleShot);

    Forms &forms_;
    horolan::TimeKeeping timeKeeping_;
    QStringList arguments_;
    std::unique_ptr<SingleInstance> InstanceMutex;
    bool destroyed_ = false;

    QLineEdit *Edit_SinceRestart = nullptr, *Edit_Today = nullptr, *Edit_ThisMonth = nullptr, *Edit_Total = nullptr;
    QLineEdit *Edit_SinceRestart2 = nullptr, *Edit_Today2 = nullptr, *Edit_ThisMonth2 = nullptr, *Edit_Total2 = nullptr;
};
