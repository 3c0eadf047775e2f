#include "shell/TForm1.h"

#include "shell/Artwork.h"
#include "shell/ClickLabel.h"
#include "shell/FadeButton.h"
#include "shell/Fonts.h"
#include "shell/WindowDrag.h"
#include "shell/CostCalculation.h"
#include "shell/CountingSession.h"
#include "shell/ErrorBox.h"
#include "shell/TCoolTrayIcon.h"
#include "shell/WebAddresses.h"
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
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>

using horolan::dateText;

namespace {

const QString ShowCalcul = QStringLiteral("Show Calcul");
const QString HideCalcul = QStringLiteral("Hide Calcul");

// Right clicks on these open the command menu at the pointer.
void popupOnRightClick(QWidget *widget, QMenu *menu)
{
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(widget, &QWidget::customContextMenuRequested, menu,
                     [widget, menu](const QPoint &pos) { menu->popup(widget->mapToGlobal(pos)); });
}

bool askYesNo(QWidget *owner, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, owner);
    return box.exec() == QMessageBox::Yes;
}

} // namespace

TForm1::TForm1(CountingSession &session, QStringList arguments, const horolan::RegionalFormat &format,
               std::function<bool()> notificationArea, DesktopIcon *desktopIcon, QWidget *parent)
    : DeferredWindow(parent, Qt::Window | Qt::FramelessWindowHint),
      session_(session),
      arguments_(std::move(arguments)),
      format_(format)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Horolan"));
    setWindowIcon(horolan::artwork::programIcon());
    setFixedSize(400, ClosedHeight);
    buildPopupMenu();

    CoolTrayIcon1 = new TCoolTrayIcon(this, std::move(notificationArea), desktopIcon);
    CoolTrayIcon1->setPopupMenu(PopupMenu1);
    connect(CoolTrayIcon1, &TCoolTrayIcon::MouseDown, this, &TForm1::CoolTrayIcon1MouseDown);

    // The clock line's timer runs while the window is shown and may not be
    // late; the splash's while the splash is.
    TimerInit = makeTimer("TimerInit", 1, true, Qt::CoarseTimer);
    TimerTime = makeTimer("TimerTime", 1000, false, Qt::PreciseTimer);
    TimerSplash = makeTimer("TimerSplash", 3500, true, Qt::CoarseTimer);
    connect(TimerInit, &QTimer::timeout, this, &TForm1::TimerInitTimer);
    connect(TimerTime, &QTimer::timeout, this, &TForm1::clockLineTimeout);
    connect(TimerSplash, &QTimer::timeout, this, &TForm1::splashCloseRequested);
}

TForm1::~TForm1() = default;

void TForm1::startSequenceInLoop()
{
    if (!startSequenceDone_)
        TimerInit->start();
}

QTimer *TForm1::makeTimer(const char *name, int interval, bool singleShot, Qt::TimerType type)
{
    auto *timer = new QTimer(this);
    timer->setObjectName(QLatin1String(name));
    timer->setInterval(interval);
    timer->setSingleShot(singleShot);
    timer->setTimerType(type);
    return timer;
}

void TForm1::buildContents()
{
    buildClassicLayout();
    buildClassicCalcPanel();
    buildModernLayout();
    buildModernCalcPanel();
    GroupBoxInformations2->hide();
    GroupBoxCalc2->hide();
    bindCommands();
    bindCalculator();
    bindDragging();
    // Built after the start sequence: the faces are at rest, as it found them.
    if (startSequenceDone_)
        recordButtonBases();
}

// Their faces stand at rest: the stopping brightening tick gives their text
// this colour.
void TForm1::recordButtonBases()
{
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

    for (QWidget *widget : std::initializer_list<QWidget *>{ImageTitle, ImageMain, ImageIcon, LabelTime, LabelTime2,
                                                            SpeedButton1, GroupBoxInformations2})
        popupOnRightClick(widget, PopupMenu1);
}

void TForm1::bindCalculator()
{
    // Each panel mirrors the other; a setText or setChecked that changes
    // nothing raises no signal, so the pair cannot loop.
    auto mirrorText = [](QLineEdit *from, QLineEdit *to) {
        connect(from, &QLineEdit::textChanged, to, [to](const QString &text) {
            if (to->text() != text)
                to->setText(text);
        });
    };
    mirrorText(EditDolarPerHour, EditDolarPerHour2);
    mirrorText(EditDolarPerHour2, EditDolarPerHour);
    for (int i = 0; i < 3; ++i) {
        QRadioButton *modern = RadioButtons[i];
        QRadioButton *classic = RadioButtons2[i];
        connect(modern, &QRadioButton::toggled, classic, [classic](bool on) {
            if (on)
                classic->setChecked(true);
        });
        connect(classic, &QRadioButton::toggled, modern, [modern](bool on) {
            if (on)
                modern->setChecked(true);
        });
    }
}

void TForm1::TimerInitTimer()
{
    TimerInit->stop();
    if (!arguments_.isEmpty()) {
        // Minimised at its first showing where the desktop has no
        // notification area, it is placed before.
        centreOnDesktop(this);
        for (const QString &argument : arguments_)
            if (argument.toLower() == QLatin1String("hide"))
                CoolTrayIcon1->HideMainWindowToTray();
    } else {
        emit splashCloseRequested();
        TimerSplash->stop();
        CoolTrayIcon1->ShowMainWindow();
    }
    CoolTrayIcon1->setMinimizeToTray(minimizeToTray_);
    // Unbuilt, the build records them.
    if (isBuilt())
        recordButtonBases();
    startSequenceDone_ = true;
    session_.startCounting();
    if (!session_.dataFileFailed())
        TimerTimeTimer();
    session_.endStartSequence();
}

void TForm1::showStartFailure(const horolan::StartFailure &failure)
{
    emit splashCloseRequested();
    CoolTrayIcon1->ShowMainWindow();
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
    shownFigures_->limitLeft = limitLeft_;
    // Text set in an edit is laid out at once: a window hidden in the tray
    // gets its figures when it is shown, not at every tick.
    if (isVisible())
        fillFigureFields();
    CoolTrayIcon1->setHint(shownFigures_->trayHint());
}

void TForm1::showLimitLeft(const QString &text)
{
    limitLeft_ = text;
    if (Edit_Today) {
        Edit_Today->setToolTip(text);
        Edit_Today2->setToolTip(text);
    }
    if (shownFigures_) {
        shownFigures_->limitLeft = text;
        CoolTrayIcon1->setHint(shownFigures_->trayHint());
    }
}

void TForm1::showLimitAnswers(bool shown)
{
    if (limitAnswers_.isEmpty() && shown) {
        QAction *before = PopupMenu1->findChild<QAction *>(QStringLiteral("N2"));
        for (const auto &[name, caption, answer] :
             {std::tuple{"SnoozeLimit1", "Snooze limit 15 minutes", &TForm1::limitSnoozeRequested},
              std::tuple{"EnoughForToday1", "Enough for today", &TForm1::limitEnoughRequested}}) {
            auto *action = new QAction(QString::fromLatin1(caption), PopupMenu1);
            action->setObjectName(QLatin1String(name));
            connect(action, &QAction::triggered, this, answer);
            PopupMenu1->insertAction(before, action);
            limitAnswers_.append(action);
        }
    }
    for (QAction *action : std::as_const(limitAnswers_))
        action->setVisible(shown);
}

bool TForm1::showTrayMessage(const QString &title, const QString &text)
{
    QSystemTrayIcon *icon = CoolTrayIcon1->systemTrayIcon();
    if (!icon || !icon->isVisible() || !CoolTrayIcon1->notificationAreaPresent())
        return false;
    icon->showMessage(title, text, QSystemTrayIcon::Warning);
    return true;
}

void TForm1::fillFigureFields()
{
    if (!shownFigures_)
        return;
    const horolan::Figures &figures = *shownFigures_;
    Edit_Today->setToolTip(limitLeft_);
    Edit_Today2->setToolTip(limitLeft_);
    const std::pair<QLineEdit *, QLineEdit *> edits[] = {
        {Edit_SinceRestart, Edit_SinceRestart2}, {Edit_Today, Edit_Today2},
        {Edit_ThisMonth, Edit_ThisMonth2}, {Edit_Total, Edit_Total2}};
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
    LabelTime->setText(QStringLiteral("  Informations on ") + dateText(now.date(), format_)
                       + QStringLiteral(" at ") + horolan::timeText(now.time(), format_)
                       + QStringLiteral("  "));
    LabelTime2->setText(LabelTime->text());
}

// The first timeout comes just after a change of second, and from then on
// every second, so the line changes with the system's clock.
void TForm1::startClockLine()
{
    TimerTimeTimer();
    TimerTime->start(ClockLinePeriod - QTime::currentTime().msec() + 1);
}

void TForm1::clockLineTimeout()
{
    if (TimerTime->interval() != ClockLinePeriod)
        TimerTime->setInterval(ClockLinePeriod);
    TimerTimeTimer();
}

const QPixmap &TForm1::mainPicture()
{
    if (bodyPicture_.isNull())
        bodyPicture_ = horolan::artwork::bodyPicture(devicePixelRatioF());
    return bodyPicture_;
}

void TForm1::popupMenuUnder(const QWidget *window, const QWidget *icon)
{
    PopupMenu1->popup(window->pos() + icon->mapTo(window, QPoint(0, icon->height())));
}

void TForm1::popupMenuAt(const QPoint &globalPosition)
{
    PopupMenu1->popup(globalPosition);
}

void TForm1::startSplashTimer()
{
    TimerSplash->start();
}

void TForm1::stopSplashTimer()
{
    TimerSplash->stop();
}

void TForm1::setMinimizeToTray(bool on)
{
    minimizeToTray_ = on;
    CoolTrayIcon1->setMinimizeToTray(on);
}

bool TForm1::notificationAreaPresent() const
{
    return CoolTrayIcon1->notificationAreaPresent();
}

void TForm1::setTrayIconVisible(bool visible)
{
    CoolTrayIcon1->setIconVisible(visible);
}

void TForm1::Refresh1Click()
{
    session_.refresh();
}

void TForm1::FormDestroy()
{
    session_.end();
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

// FormClose: hiding is the normal end of a close; only a confirmed exit
// lets the close through, and then only when the settings were saved.
void TForm1::closeEvent(QCloseEvent *event)
{
    if (ExitRequested) {
        if (!horolan::saveBeforeClose(event, saveSettings_))
            return;
        session_.endByExit();
        event->accept();
        return;
    }
    event->ignore();
    // One that refuses to close (the options, whose save failed) refuses
    // this close too: the main window stays.
    if (closeOtherWindows_ && !closeOtherWindows_())
        return;
    CoolTrayIcon1->HideMainWindowToTray();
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

// The panel's state lives in the two captions only.
bool TForm1::calculationPanelShown() const
{
    if (!isBuilt())
        return false;
    return LabelButtons[4]->face()->text() != ShowCalcul && ButtonShowCalcul->text() != ShowCalcul;
}

QList<FadeButton *> TForm1::fadeButtons() const
{
    return {std::begin(LabelButtons) + 1, std::end(LabelButtons)};
}

horolan::skin::MainWindowParts TForm1::skinParts()
{
    return {this, GroupBoxInformations, GroupBoxCalc, GroupBoxInformations2, GroupBoxCalc2,
            [this] { return calculationPanelShown(); }};
}

void TForm1::bindDragging()
{
    auto *drag = new WindowDrag(this);
    drag->setEasyMove([this] { return easyMove_ && easyMove_(); });
    for (QWidget *surface : std::initializer_list<QWidget *>{this, ImageTitle, LabelTime2})
        drag->addSurface(surface);
    for (const char *name : {"ImageMain", "LabelTime", "Label1", "Label2", "Label3", "Label4", "ImageCalc", "Label6",
                             "Label7", "GroupBoxInformations2", "LabelSinceRestart", "LabelToday", "LabelThisMonth",
                             "LabelTotal", "GroupBoxCalc2", "LabelDolarPerHour", "LabelResult"})
        drag->addSurface(findChild<QWidget *>(QLatin1String(name)), WindowDrag::Surface::EasyMove);
}

void TForm1::ShowHideCalcul1Click()
{
    ensureBuilt();
    const bool open = calculationPanelShown();
    const int height = open ? GroupBoxInformations2->geometry().bottom() + 1 : GroupBoxCalc2->geometry().bottom() + 1;
    setFixedHeight(height);
    LabelButtons[4]->face()->setText(open ? ShowCalcul : HideCalcul);
    ButtonShowCalcul->setText(open ? ShowCalcul : HideCalcul);
}

void TForm1::DeleteAllData1Click()
{
    if (!askYesNo(this, QStringLiteral("Realy Delete ???"),
                  QStringLiteral("This will delete all your days statistics and settings!!!\n\r"
                                 "   Are you sure you want delete them?")))
        return;
    emit statisticsCloseRequested();
    session_.deleteAllData();
}

void TForm1::exitprogram1Click()
{
    if (!askYesNo(this, QStringLiteral("Realy Exit???"),
                  QStringLiteral("This will stop monitoring the computer !\n\r"
                                 "       Are you sure you want to Exit?")))
        return;
    ExitRequested = true;
    close();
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
                                   "shown. It is the file\n") + history,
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

void TForm1::Showmainwindow1Click()
{
    CoolTrayIcon1->RestoreMainWindow();
}

void TForm1::CoolTrayIcon1MouseDown(Qt::MouseButton button)
{
    if (button != Qt::LeftButton)
        return;
    CoolTrayIcon1->RestoreMainWindow();
}

void TForm1::LabelCenter7Click()
{
    CoolTrayIcon1->MinimizeMainWindow();
}

void TForm1::ImageIconClick()
{
    popupMenuUnder(this, ImageIcon);
}

void TForm1::SpeedButton1Click()
{
    PopupMenu1->popup(pos());
}

void TForm1::LabelCenter5Click()
{
    if (EditDolarPerHour->text().isEmpty())
        return;
    for (int period = 0; period < 3; ++period) {
        if (!RadioButtons[period]->isChecked())
            continue;
        const double rate = horolan::parseRate(EditDolarPerHour->text(), format_);
        EditResult->setText(horolan::costResultText(rate, session_.hours(horolan::CostPeriod(period)), horolan::CostPeriod(period),
                                                    format_));
        EditResult->setCursorPosition(0);
        return;
    }
}

void TForm1::ButtonCalcClick()
{
    if (EditDolarPerHour->text().isEmpty() && EditDolarPerHour2->text().isEmpty())
        return;
    for (int period = 0; period < 3; ++period) {
        if (!RadioButtons[period]->isChecked() && !RadioButtons2[period]->isChecked())
            continue;
        const double rate = horolan::parseRate(EditDolarPerHour->text(), format_);
        EditResult->setText(horolan::costResultText(rate, session_.hours(horolan::CostPeriod(period)), horolan::CostPeriod(period),
                                                    format_));
        EditResult->setCursorPosition(0);
        EditResult2->setText(EditResult->text());
        EditResult2->setCursorPosition(0);
        return;
    }
}
