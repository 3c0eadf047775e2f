#pragma once

#include "shell/DeferredWindow.h"
#include "shell/SkinParts.h"
#include "timekeeping/Figures.h"
#include "timekeeping/RegionalFormat.h"

#include <QPixmap>

#include <functional>
#include <optional>

class ClickLabel;
class CostPanel;
class CountingSession;
class FadeButton;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;

namespace horolan {
struct StartFailure;
}

// The main window: the four figures, the clock line and the cost
// calculator. It shows what the counting session tells it and forwards its
// commands there; commands that act on other windows, on the program's life
// or on the tray leave as signals. The start-up wires them. Its controls are
// built at the first showing.
class TForm1 : public DeferredWindow {
    Q_OBJECT
public:
    TForm1(CountingSession &session, const horolan::RegionalFormat &format, QWidget *parent = nullptr);
    ~TForm1() override;

    // The body picture the other windows copy as their background.
    const QPixmap &mainPicture();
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
    bool calculationPanelShown() const { return calculationShown_; }

    static constexpr int ClosedHeight = 145;
    static constexpr int OpenHeight = 214;

signals:
    void aboutRequested();
    void optionsToggleRequested();
    void statisticsToggleRequested();
    void statisticsCloseRequested();
    // The command menu, with its top-left corner there.
    void menuRequested(const QPoint &globalPosition);
    // The minimise command.
    void minimizeRequested();
    // A close that went through: the window goes into the notification area.
    void hideRequested();

public slots:
    // The time left of a limit, as the "Today" figure's hint.
    void showLimitLeft(const QString &text);
    // The start sequence's word, before the window is shown or hidden: a
    // start with arguments keeps it hidden, placed for a later showing.
    void showAtStart(bool hidden);
    // The start sequence has shown or hidden it: the faces stand at rest.
    void startEnded();
    void TimerTimeTimer();
    void Refresh1Click();

    void About1Click();
    void DeleteAllData1Click();
    void ShowHideCalcul1Click();
    void Options1Click();
    void ShowHideStatistics1Click();
    void Whatsnew1Click();
    void Submitabug1Click();
    void Checkforupdates1Click();
    void Forum1Click();
    void CloseWindow1Click();

    void LabelCenter5Click();
    void ButtonCalcClick();
    void LabelCenter7Click();
    void ImageIconClick();
    void SpeedButton1Click();

    // The figures of a tick, in the fields when shown.
    void showFigures(const horolan::Figures &figures);
    // A fatal start error's box, over this window unless the file is the cause.
    void showStartFailure(const horolan::StartFailure &failure);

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
    void bindCommands();
    void bindDragging();
    void recordButtonBases();
    void fillFigureFields();
    void startClockLine();
    void clockLineTimeout();

    static constexpr int ClockLinePeriod = 1000;

    CountingSession &session_;
    const horolan::RegionalFormat format_;
    std::function<bool()> closeOtherWindows_;
    std::function<bool()> easyMove_;
    bool shownOnce_ = false;
    bool startSequenceDone_ = false;
    bool calculationShown_ = false;
    QPixmap bodyPicture_;
    std::optional<horolan::Figures> shownFigures_; // of the last tick that wrote its day
    QString limitLeft_;

    QTimer *TimerTime = nullptr;

    // The two layouts; the skin switch shows one pair and hides the other.
    QGroupBox *GroupBoxInformations = nullptr;
    QGroupBox *GroupBoxCalc = nullptr;
    QGroupBox *GroupBoxInformations2 = nullptr;
    QGroupBox *GroupBoxCalc2 = nullptr;

    QLineEdit *Edit_SinceRestart = nullptr, *Edit_Today = nullptr, *Edit_ThisMonth = nullptr, *Edit_Total = nullptr;
    QLineEdit *Edit_SinceRestart2 = nullptr, *Edit_Today2 = nullptr, *Edit_ThisMonth2 = nullptr, *Edit_Total2 = nullptr;
    QLabel *ImageTitle = nullptr, *ImageMain = nullptr, *ImageCalc = nullptr, *LabelTime = nullptr,
           *LabelTime2 = nullptr;
    ClickLabel *ImageIcon = nullptr;
    FadeButton *LabelButtons[8] = {}; // 1..7
    QToolButton *SpeedButton1 = nullptr, *ButtonClose = nullptr;
    QPushButton *ButtonOptions = nullptr, *ButtonRefresh = nullptr, *ButtonStatistics = nullptr,
                *ButtonShowCalcul = nullptr, *ButtonCalc = nullptr;

    QLineEdit *EditDolarPerHour = nullptr, *EditResult = nullptr, *EditDolarPerHour2 = nullptr, *EditResult2 = nullptr;
    QRadioButton *RadioButtons[3] = {}, *RadioButtons2[3] = {}; // Today, This month, Total
    CostPanel *costPanel_ = nullptr;
};
