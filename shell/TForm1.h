#pragma once

#include "shell/DeferredWindow.h"
#include "shell/SkinParts.h"
#include "timekeeping/Figures.h"
#include "timekeeping/RegionalFormat.h"

#include <QPixmap>
#include <QStringList>

#include <functional>
#include <optional>

class ClickLabel;
class CountingSession;
class FadeButton;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;
class DesktopIcon;
class TCoolTrayIcon;

namespace horolan {
struct StartFailure;
}

// The main window: the four figures, the clock line, the command menu, the
// cost calculator and the tray icon. It shows what the counting session
// tells it and forwards its commands there; commands that act on other
// windows leave as signals. The start-up wires them. Its controls are built
// at the first showing; tray and menu at once.
class TForm1 : public DeferredWindow {
    Q_OBJECT
public:
    // notificationArea tells whether the desktop has one now; empty: it always
    // has. desktopIcon: the tray icon's form a panel draws itself, taken over; null: none.
    TForm1(CountingSession &session, QStringList arguments, const horolan::RegionalFormat &format,
           std::function<bool()> notificationArea, DesktopIcon *desktopIcon = nullptr, QWidget *parent = nullptr);
    ~TForm1() override;

    // The body picture the other windows copy as their background.
    const QPixmap &mainPicture();
    // Opens PopupMenu1 just under the icon of the given window.
    void popupMenuUnder(const QWidget *window, const QWidget *icon);
    // Writes the options; throws WriteError. Set by the start-up.
    void setSettingsSaver(std::function<void()> save) { saveSettings_ = std::move(save); }
    // Closes the statistics, about, options and splash windows, in this
    // order; false when one refused. Set by the start-up.
    void setOtherWindowsCloser(std::function<bool()> close) { closeOtherWindows_ = std::move(close); }
    // Whether the window moves from its pictures and labels too; asked at every move.
    void setEasyMoveSource(std::function<bool()> easyMove) { easyMove_ = std::move(easyMove); }
    // Label-buttons 1 to 7, whose base colours the start sequence records.
    // Built windows only, as skinParts().
    QList<FadeButton *> fadeButtons() const;
    // What the skin switch shows, hides and sizes here.
    horolan::skin::MainWindowParts skinParts();
    bool calculationPanelShown() const;
    // The desktop has a notification area for the tray icon now.
    bool notificationAreaPresent() const;
    // Arms the start sequence (TimerInit), to run from the event loop that
    // comes next. Called once every window is made: a step before it (a
    // splash's showing) may run pending events, and outside the loop a fatal
    // start error's request to end would be lost.
    void startSequenceInLoop();
    // The start sequence (TimerInit) has run.
    bool startSequenceDone() const { return startSequenceDone_; }
    // "Exit program" was confirmed.
    bool exitRequested() const { return ExitRequested; }

    static constexpr int ClosedHeight = 145;
    static constexpr int OpenHeight = 214;

signals:
    void aboutRequested();
    void optionsToggleRequested();
    void statisticsToggleRequested();
    void statisticsCloseRequested();
    void splashCloseRequested();
    void limitSnoozeRequested();
    void limitEnoughRequested();

public slots:
    // The time left of a limit, in the tray hint and the "Today" figure's hint.
    void showLimitLeft(const QString &text);
    // While a limit is reached the menu offers its two answers.
    void showLimitAnswers(bool shown);
    // A message at the tray icon; false when there is none to show it at.
    bool showTrayMessage(const QString &title, const QString &text);
    void TimerInitTimer();
    void TimerTimeTimer();
    void Refresh1Click();
    void FormDestroy();

    void About1Click();
    void DeleteAllData1Click();
    void ShowHideCalcul1Click();
    void Options1Click();
    void ShowHideStatistics1Click();
    void Whatsnew1Click();
    void Submitabug1Click();
    void Checkforupdates1Click();
    void Forum1Click();
    void Showmainwindow1Click();
    void CloseWindow1Click();
    void exitprogram1Click();

    void LabelCenter5Click();
    void ButtonCalcClick();
    void LabelCenter7Click();
    void ImageIconClick();
    void SpeedButton1Click();
    void CoolTrayIcon1MouseDown(Qt::MouseButton button);

    // The figures of a tick: in the fields when shown, in the tray hint always.
    void showFigures(const horolan::Figures &figures);
    // A fatal start error: the main window comes up behind its box.
    void showStartFailure(const horolan::StartFailure &failure);
    void popupMenuAt(const QPoint &globalPosition);
    // The splash's timer runs while the splash is shown.
    void startSplashTimer();
    void stopSplashTimer();
    void setMinimizeToTray(bool on);
    void setTrayIconVisible(bool visible);

protected:
    void buildContents() override;
    void placeForFirstShowing() override;
    void closeEvent(QCloseEvent *event) override; // FormClose
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildModernLayout();
    void buildClassicLayout();
    void buildModernCalcPanel();
    void buildClassicCalcPanel();
    void buildPopupMenu();
    void bindCommands();
    void bindCalculator();
    void bindDragging();
    void recordButtonBases();
    void fillFigureFields();
    QTimer *makeTimer(const char *name, int interval, bool singleShot, Qt::TimerType type);
    void startClockLine();
    void clockLineTimeout();

    static constexpr int ClockLinePeriod = 1000;

    CountingSession &session_;
    const QStringList arguments_;
    const horolan::RegionalFormat format_;
    std::function<void()> saveSettings_;
    std::function<bool()> closeOtherWindows_;
    std::function<bool()> easyMove_;
    bool ExitRequested = false;
    bool minimizeToTray_ = false;
    bool shownOnce_ = false;
    bool startSequenceDone_ = false;
    QPixmap bodyPicture_;
    std::optional<horolan::Figures> shownFigures_; // of the last tick that wrote its day
    QString limitLeft_;
    QList<QAction *> limitAnswers_;

    QMenu *PopupMenu1 = nullptr;
    TCoolTrayIcon *CoolTrayIcon1 = nullptr;
    QTimer *TimerInit = nullptr;
    QTimer *TimerTime = nullptr;
    QTimer *TimerSplash = nullptr;

    // The two layouts; the skin switch shows one pair and hides the other.
    QGroupBox *GroupBoxInformations = nullptr;
    QGroupBox *GroupBoxCalc = nullptr;
    QGroupBox *GroupBoxInformations2 = nullptr;
    QGroupBox *GroupBoxCalc2 = nullptr;

    QLineEdit *Edit_SinceRestart = nullptr, *Edit_Today = nullptr, *Edit_ThisMonth = nullptr, *Edit_Total = nullptr;
    QLineEdit *Edit_SinceRestart2 = nullptr, *Edit_Today2 = nullptr, *Edit_ThisMonth2 = nullptr, *Edit_Total2 = nullptr;
    QLabel *ImageTitle = nullptr, *ImageMain = nullptr, *ImageCalc = nullptr, *LabelTime = nullptr, *LabelTime2 = nullptr;
    ClickLabel *ImageIcon = nullptr;
    FadeButton *LabelButtons[8] = {}; // 1..7
    QToolButton *SpeedButton1 = nullptr, *ButtonClose = nullptr;
    QPushButton *ButtonOptions = nullptr, *ButtonRefresh = nullptr, *ButtonStatistics = nullptr,
                *ButtonShowCalcul = nullptr, *ButtonCalc = nullptr;

    QLineEdit *EditDolarPerHour = nullptr, *EditResult = nullptr, *EditDolarPerHour2 = nullptr, *EditResult2 = nullptr;
    QRadioButton *RadioButtons[3] = {}, *RadioButtons2[3] = {}; // Today, This month, Total
};
