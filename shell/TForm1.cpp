#include "shell/TForm1.h"

#include "shell/Artwork.h"
#include "shell/ClickLabel.h"
#include "shell/FadeButton.h"
#include "shell/Fonts.h"
#include "shell/WindowDrag.h"
#include "shell/CostPanel.h"
#include "shell/CountingSession.h"
#include "shell/ErrorBox.h"
#include "shell/WebAddresses.h"
#include "shell/WindowChrome.h"
#include "timekeeping/DataFileLocation.h"
#include "timekeeping/StartFailure.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>

using horolan::dateText;

namespace {

// These are state as well as captions: calculationPanelShown compares the buttons' text with the
// first, so a button built with other wording would count as an open panel.
const QString ShowCalcul = QStringLiteral("Show Calcul");
const QString HideCalcul = QStringLiteral("Hide Calcul");

} // namespace

TForm1::TForm1(CountingSession &session, const horolan::RegionalFormat &format, QWidget *parent)
    : DeferredWindow(parent, Qt::Window | Qt::FramelessWindowHint), session_(session), format_(format)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Horolan"));
    setWindowIcon(horolan::artwork::programIcon());
    setFixedSize(400, ClosedHeight);

    // The clock line's timer runs while the window is shown and may not be late.
    TimerTime = new QTimer(this);
    TimerTime->setObjectName(QStringLiteral("TimerTime"));
    TimerTime->setInterval(ClockLinePeriod);
    TimerTime->setTimerType(Qt::PreciseTimer);
    connect(TimerTime, &QTimer::timeout, this, &TForm1::clockLineTimeout);
}

TForm1::~TForm1() = default;

void TForm1::buildContents()
{
    buildClassicLayout();
    buildClassicCalcPanel();
    buildModernLayout();
    buildModernCalcPanel();
    GroupBoxInformations2->hide();
    GroupBoxCalc2->hide();
    bindCommands();
    costPanel_ = new CostPanel({EditDolarPerHour, EditResult, {RadioButtons[0], RadioButtons[1], RadioButtons[2]}},
                               {EditDolarPerHour2, EditResult2, {RadioButtons2[0], RadioButtons2[1], RadioButtons2[2]}},
                               session_, format_, this);
    bindDragging();
    // Built after the start sequence: the faces are at rest, as it found them.
    if (startSequenceDone_)
        recordButtonBases();
}

// Their faces stand at rest: the stopping brightening tick gives their text
// this colour.
void TForm1::recordButtonBases()
{
    // The buttons are numbered 1 to 7; element 0 is passed over here and in fadeButtons.
    for (int i = 1; i <= 7; ++i)
        LabelButtons[i]->recordBase();
}

void TForm1::bindCommands()
{
    connect(LabelButtons[1], &FadeButton::clicked, this, &TForm1::Options1Click);
    connect(LabelButtons[2], &FadeButton::clicked, this, &TForm1::Refresh1Click);
    connect(LabelButtons[3], &FadeButton::clicked, this, &TForm1::ShowHideStatistics1Click);
    connect(LabelButtons[4], &FadeButton::clicked, this, &TForm1::ShowHideCalcul1Click);
    connect(LabelButtons[5], &FadeButton::clicked, this, &TForm1::LabelCenter5Click);
    connect(LabelButtons[6], &FadeButton::clicked, this, &TForm1::CloseWindow1Click);
    connect(LabelButtons[7], &FadeButton::clicked, this, &TForm1::LabelCenter7Click);
    connect(ImageIcon, &ClickLabel::clicked, this, &TForm1::ImageIconClick);

    connect(ButtonOptions, &QPushButton::clicked, this, &TForm1::Options1Click);
    connect(ButtonRefresh, &QPushButton::clicked, this, &TForm1::Refresh1Click);
    connect(ButtonStatistics, &QPushButton::clicked, this, &TForm1::ShowHideStatistics1Click);
    connect(ButtonShowCalcul, &QPushButton::clicked, this, &TForm1::ShowHideCalcul1Click);
    connect(ButtonCalc, &QPushButton::clicked, this, &TForm1::ButtonCalcClick);
    connect(ButtonClose, &QToolButton::clicked, this, [this] { close(); });
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);

    // Right clicks on these open the command menu at the pointer.
    for (QWidget *widget : std::initializer_list<QWidget *>{ImageTitle, ImageMain, ImageIcon, LabelTime, LabelTime2,
                                                            SpeedButton1, GroupBoxInformations2}) {
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(widget, &QWidget::customContextMenuRequested, this,
                [this, widget](const QPoint &pos) { emit menuRequested(widget->mapToGlobal(pos)); });
    }
}

void TForm1::showAtStart(bool hidden)
{
    // Minimised at its first showing where the desktop has no notification
    // area, it is placed before.
    if (hidden)
        centreOnDesktop(this);
}

void TForm1::startEnded()
{
    startSequenceDone_ = true;
    // Unbuilt, the build records them.
    if (isBuilt())
        recordButtonBases();
}

void TForm1::showStartFailure(const horolan::StartFailure &failure)
{
    using Kind = horolan::StartFailure::Kind;
    const QMessageBox::Icon icon = failure.kind == Kind::FileError       ? QMessageBox::Warning
                                   : failure.kind == Kind::DateSeparator ? QMessageBox::NoIcon
                                                                         : QMessageBox::Critical;
    // The file's error stands alone: there may be no window worth showing.
    QMessageBox box(icon, failure.title, failure.text, QMessageBox::Ok,
                    failure.kind == Kind::FileError ? nullptr : this);
    box.exec();
}

void TForm1::showFigures(const horolan::Figures &figures)
{
    shownFigures_ = figures;
    // Text set in an edit is laid out at once: a window hidden in the tray
    // gets its figures when it is shown, not at every tick.
    if (isVisible())
        fillFigureFields();
}

void TForm1::showLimitLeft(const QString &text)
{
    limitLeft_ = text;
    if (Edit_Today) {
        Edit_Today->setToolTip(text);
        Edit_Today2->setToolTip(text);
    }
}

void TForm1::fillFigureFields()
{
    if (!shownFigures_)
        return;
    const horolan::Figures &figures = *shownFigures_;
    Edit_Today->setToolTip(limitLeft_);
    Edit_Today2->setToolTip(limitLeft_);
    const std::pair<QLineEdit *, QLineEdit *> edits[] = {{Edit_SinceRestart, Edit_SinceRestart2},
                                                         {Edit_Today, Edit_Today2},
                                                         {Edit_ThisMonth, Edit_ThisMonth2},
                                                         {Edit_Total, Edit_Total2}};
    const QString texts[] = {figures.sinceRestart, figures.today, figures.thisMonth, figures.total};
    for (int i = 0; i < 4; ++i) {
        edits[i].first->setText(texts[i]);
        edits[i].second->setText(edits[i].first->text());
    }
}

void TForm1::TimerTimeTimer()
{
    // A hidden window gets its clock line when it is shown.
    if (!isVisible())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    LabelTime->setText(QStringLiteral("  Informations on ") + dateText(now.date(), format_) + QStringLiteral(" at ")
                       + horolan::timeText(now.time(), format_) + QStringLiteral("  "));
    LabelTime2->setText(LabelTime->text());
}

// The first timeout comes just after a change of second, and from then on
// every second, so the line changes with the system's clock.
void TForm1::startClockLine()
{
    TimerTimeTimer();
    // Waits for the rest of the current second plus one millisecond. With a period of 1000 and the
    // clock at 250 ms, that is 1000 - 250 + 1 = 751 ms, which lands 1 ms into the next second
    // rather than just before it, where the old time would be shown again.
    TimerTime->start(ClockLinePeriod - QTime::currentTime().msec() + 1);
}

void TForm1::clockLineTimeout()
{
    // start() with a time also makes that time the timer's interval, so the short first wait would
    // repeat if it were not put back here. It is changed only when it differs, because setting the
    // interval of a running timer restarts it.
    if (TimerTime->interval() != ClockLinePeriod)
        TimerTime->setInterval(ClockLinePeriod);
    TimerTimeTimer();
}

const QPixmap &TForm1::mainPicture()
{
    // Made at the first call, at the pixel ratio of that moment, and kept. Callers get a reference
    // to the member, so it lasts no longer than the window.
    if (bodyPicture_.isNull())
        bodyPicture_ = horolan::artwork::bodyPicture(devicePixelRatioF());
    return bodyPicture_;
}

// A write that fails is told at the command; the ticks go on and retry it.
void TForm1::Refresh1Click()
{
    horolan::runOrSayWhy([this] { session_.refresh(); });
}

void TForm1::placeForFirstShowing()
{
    // Qt restores a minimised window that is moved; its place was set before.
    if (!isMinimized())
        centreOnDesktop(this);
}

void TForm1::showEvent(QShowEvent *event)
{
    if (!shownOnce_) {
        shownOnce_ = true;
        // Drawn at the first showing: a program hidden in the tray never pays for it.
        // The classic row titles are right-aligned in 80 pixels and the
        // radio buttons are as narrow, which the fallback faces overflow.
        // Each skin shows one of the two layouts.
        horolan::fitCaptions({GroupBoxInformations, GroupBoxCalc});
        horolan::fitCaptions({GroupBoxInformations2, GroupBoxCalc2});
        ImageTitle->setPixmap(horolan::artwork::titleStrip(devicePixelRatioF()));
        ImageMain->setPixmap(mainPicture());
        ImageCalc->setPixmap(mainPicture());
    }
    fillFigureFields();
    startClockLine();
    QWidget::showEvent(event);
}

// Hidden or minimised, nobody reads the clock line: the process sleeps until its tick.
void TForm1::hideEvent(QHideEvent *event)
{
    TimerTime->stop();
    QWidget::hideEvent(event);
}

// FormClose: a close hides; the program ends only by its exit command.
void TForm1::closeEvent(QCloseEvent *event)
{
    event->ignore();
    // One that refuses to close (the options, whose save failed) refuses
    // this close too: the main window stays.
    if (closeOtherWindows_ && !closeOtherWindows_())
        return;
    emit hideRequested();
}

void TForm1::About1Click()
{
    emit aboutRequested();
}

void TForm1::Options1Click()
{
    emit optionsToggleRequested();
}

void TForm1::ShowHideStatistics1Click()
{
    emit statisticsToggleRequested();
}

QList<FadeButton *> TForm1::fadeButtons() const
{
    return {std::begin(LabelButtons) + 1, std::end(LabelButtons)};
}

horolan::skin::MainWindowParts TForm1::skinParts()
{
    return {this,          GroupBoxInformations,
            GroupBoxCalc,  GroupBoxInformations2,
            GroupBoxCalc2, [this] { return calculationPanelShown(); }};
}

void TForm1::bindDragging()
{
    auto *drag = new WindowDrag(this);
    // An unset easyMove_ counts as off.
    drag->setEasyMove([this] { return easyMove_ && easyMove_(); });
    for (QWidget *surface : std::initializer_list<QWidget *>{this, ImageTitle, LabelTime2})
        drag->addSurface(surface);
    // These are looked up by object name, so the strings must match the names given when the
    // controls are built; a renamed control is no longer found. They are added as EasyMove
    // surfaces, the three above with the default kind.
    for (const char *name : {"ImageMain", "LabelTime", "Label1", "Label2", "Label3", "Label4", "ImageCalc", "Label6",
                             "Label7", "GroupBoxInformations2", "LabelSinceRestart", "LabelToday", "LabelThisMonth",
                             "LabelTotal", "GroupBoxCalc2", "LabelDolarPerHour", "LabelResult"})
        drag->addSurface(findChild<QWidget *>(QLatin1String(name)), WindowDrag::Surface::EasyMove);
}

void TForm1::ShowHideCalcul1Click()
{
    ensureBuilt();
    const bool open = calculationShown_;
    calculationShown_ = !open;
    const int height = open ? GroupBoxInformations2->geometry().bottom() + 1 : GroupBoxCalc2->geometry().bottom() + 1;
    setFixedHeight(height);
    LabelButtons[4]->face()->setText(open ? ShowCalcul : HideCalcul);
    ButtonShowCalcul->setText(open ? ShowCalcul : HideCalcul);
}

void TForm1::DeleteAllData1Click()
{
    if (!horolan::askYesNo(this, QStringLiteral("Realy Delete ???"),
                           QStringLiteral("This will delete all your days statistics and settings!!!\n\r"
                                          "   Are you sure you want delete them?")))
        return;
    emit statisticsCloseRequested();
    horolan::runOrSayWhy([this] { session_.deleteAllData(); });
}

void TForm1::CloseWindow1Click()
{
    close();
}

void TForm1::Whatsnew1Click()
{
    const QString history = horolan::historyFileLocation(QCoreApplication::applicationDirPath());
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(history)))
        return;
    // Otherwise the command does nothing visible at all.
    QMessageBox box(QMessageBox::Information, QStringLiteral("What's new"),
                    QStringLiteral("No program is set up to open text files, so the change history cannot be "
                                   "shown. It is the file\n")
                        + history,
                    QMessageBox::Ok, this);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

void TForm1::Submitabug1Click()
{
    QDesktopServices::openUrl(horolan::web::forumAddress());
}

void TForm1::Checkforupdates1Click()
{
    QDesktopServices::openUrl(horolan::web::siteAddress());
}

void TForm1::Forum1Click()
{
    QDesktopServices::openUrl(horolan::web::forumAddress());
}

void TForm1::LabelCenter7Click()
{
    emit minimizeRequested();
}

void TForm1::ImageIconClick()
{
    emit menuRequested(menuPointUnder(this, ImageIcon));
}

void TForm1::SpeedButton1Click()
{
    emit menuRequested(pos());
}

void TForm1::LabelCenter5Click()
{
    costPanel_->calculateModern();
}

void TForm1::ButtonCalcClick()
{
    costPanel_->calculateClassic();
}
