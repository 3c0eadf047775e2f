#pragma once

#include "app/StartupEnvironment.h"
#include "shell/SkinParts.h"
#include "shell/DeferredWindow.h"
#include "timekeeping/TimeKeeping.h"

#include <QPixmap>

#include <functional>
#include <memory>
#include <optional>

class ClickLabel;
class DataFileLock;
class FadeButton;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;
class SingleInstance;
class TCoolTrayIcon;
class WriteFailureNotice;

namespace horolan {
class Options;
}

// The main window: the four figures, the clock line, the command menu and
// the cost calculator; it owns the counting core and the single-instance lock.
// Commands that act on other windows leave as signals; the start-up wires them.
// Its controls are built at the first showing; counting, tray and menu at once.
class TForm1 : public DeferredWindow {
    Q_OBJECT
public:
    TForm1(const StartupEnvironment &env, const horolan::Options &options, QWidget *parent = nullptr);
    ~TForm1() override;

    horolan::TimeKeeping &timeKeeping() { return timeKeeping_; }
    const QStringList &arguments() const { return arguments_; }

    // The body picture the other windows copy as their background.
    const QPixmap &mainPicture();
    // Opens PopupMenu1 just under the icon of the given window.
    void popupMenuUnder(const QWidget *window, const QWidget *icon);
    // Writes the options; throws WriteError. Set by the start-up.
    void setSettingsSaver(std::function<void()> save) { saveSettings_ = std::move(save); }
    // Closes the statistics, about, options and splash windows, in this
    // order; false when one refused. Set by the start-up.
    void setOtherWindowsCloser(std::function<bool()> close) { closeOtherWindows_ = std::move(close); }
    // The accumulation interval; an unchanged one leaves the countdown running.
    void setRefreshInterval(int ms);
    // Label-buttons 1 to 7, whose base colours the start sequence records.
    // Built windows only, as skinParts().
    QList<FadeButton *> fadeButtons() const;
    // What the skin switch shows, hides and sizes here.
    horolan::skin::MainWindowParts skinParts();
    bool calculationPanelShown() const;
    // Arms the start sequence (TimerInit), to run from the event loop that
    // comes next. Called once every window is made: a step before it (a
    // splash's showing) may run pending events, and outside the loop a fatal
    // start error's request to end would be lost.
    void startSequenceInLoop();
    // The start sequence (TimerInit) has run.
    bool startSequenceDone() const { return startSequenceDone_; }

    static constexpr int ClosedHeight = 145;
    static constexpr int OpenHeight = 214;

    bool IsSecondInstance = false;
    bool ExitRequested = false;

    QMenu *PopupMenu1 = nullptr;
    TCoolTrayIcon *CoolTrayIcon1 = nullptr;
    QTimer *TimerInit = nullptr;
    QTimer *TimerCalcul = nullptr;
    QTimer *TimerTime = nullptr;
    QTimer *TimerSplash = nullptr;

    // The two layouts; the skin switch shows one pair and hides the other.
    QGroupBox *GroupBoxInformations = nullptr;
    QGroupBox *GroupBoxCalc = nullptr;
    QGroupBox *GroupBoxInformations2 = nullptr;
    QGroupBox *GroupBoxCalc2 = nullptr;

signals:
    void aboutRequested();
    void optionsToggleRequested();
    void statisticsToggleRequested();
    void statisticsCloseRequested();
    // After a refresh: a visible statistics window rebuilds.
    void refreshed();
    void splashCloseRequested();

public slots:
    void TimerInitTimer();
    void TimerCalculTimer();
    void timedTick();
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

    // Power events: with suspended time not counted, the time up to the
    // suspend is booked and the timer paused; every resume restarts it.
    void bookTimeBeforeSleep();
    void resumeCountingAfterSleep();

protected:
    void buildContents() override;
    void closeEvent(QCloseEvent *event) override; // FormClose
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate(const StartupEnvironment &env);
    void buildModernLayout();
    void buildClassicLayout();
    void buildModernCalcPanel();
    void buildClassicCalcPanel();
    void buildPopupMenu();
    void bindCommands();
    void bindCalculator();
    void bindDragging();
    void recordButtonBases();
    void showFigures();
    void fillFigureFields();
    void reportFatalStartErrors();
    bool finalTickDue() const;
    double periodHours(int period) const;
    QTimer *makeTimer(const char *name, int interval, bool singleShot);

    const horolan::Options &options_;
    std::function<void()> saveSettings_;
    std::function<bool()> closeOtherWindows_;
    WriteFailureNotice *writeFailures_ = nullptr;
    horolan::TimeKeeping timeKeeping_;
    QStringList arguments_;
    std::unique_ptr<SingleInstance> InstanceMutex;
    std::unique_ptr<DataFileLock> DataFileInUse;
    bool destroyed_ = false;
    bool finalTickBooked_ = false;
    bool shownOnce_ = false;
    bool startSequenceDone_ = false;
    QPixmap bodyPicture_;
    std::optional<horolan::Figures> shownFigures_; // of the last tick that wrote its day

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
