/*
 * Builds the options window from the layout table and ties its controls to the values of an
 * Options record. An edit goes from the control to the record, which brings it into range and
 * signals a change; the controls then show what the record holds, so a load or a restore of the
 * defaults reaches them by the same path. The controls are created first and bound afterwards,
 * which keeps their starting values from being written to the record. The skin switch gets its
 * list of widgets from here, and closing the window saves through a callback.
 */
#include "settings/TFormOptions.h"
#include "shell/SkinColours.h"

#include "settings/HoursMinutesBox.h"
#include "settings/Options.h"
#include "settings/OptionsLayout.h"
#include "shell/Artwork.h"
#include "shell/ClickLabel.h"
#include "shell/Controls.h"
#include "shell/ErrorBox.h"
#include "shell/Fonts.h"
#include "shell/FadeButton.h"
#include "shell/WindowChrome.h"
#include "shell/WindowDrag.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

using horolan::Options;
using horolan::options_layout::placeOf;

namespace {

using horolan::skin::colour::Lime;
using horolan::skin::colour::OptionsGreen;
// The label-buttons' text as built; the fade at start-up replaces it.
constexpr horolan::fade::Rgb DesignedFaceText = horolan::skin::colour::TitleShadeRgb;

// Rows of the away list on view at once; the rest are reached by scrolling.
constexpr int AwayRowsShown = 10;

const QString MinimizeHint = QStringLiteral("When you minimize the window, this will hide in system tray");
const QString ShowTrayHint = QStringLiteral("Show or hide the system tray icon. You can see the window, if is "
                                            "minimized in tray, when you run the program again");
// In minutes, the unit of the daily box: 480, shown as eight hours. The weekly default below is in
// hours, the unit of its own box.
constexpr int DefaultDailyMinutes = 8 * 60; // shown while the limit is off
constexpr int DefaultWeeklyHours = 40;

// Starts with a line break because it is appended to a hint that is already there.
const QString NoAreaNote = QStringLiteral("\nThis desktop has no notification area now: "
                                          "the window is minimized to the taskbar instead.");

// The text colour goes to both WindowText and ButtonText, so one call serves labels and check
// boxes alike, whichever role the style draws the caption with.
void setColors(QWidget *widget, const QColor &background, const QColor &text)
{
    horolan::setColours(widget,
                        {{QPalette::Window, background}, {QPalette::WindowText, text}, {QPalette::ButtonText, text}});
}

// Returns the widget in its own type, so that creating, placing and storing it can be one
// expression. An empty hint leaves the tooltip untouched.
template <typename W>
W *placed(W *widget, const char *name, const QRect &geometry, const QString &hint = QString())
{
    horolan::placed(widget, name, geometry);
    if (!hint.isEmpty())
        widget->setToolTip(hint);
    return widget;
}

// The background is transparent so that the window's picture shows through. The name matters
// beyond the layout: bindDragging() finds the captions by it.
QLabel *label(QWidget *parent, const char *name, const QString &caption, const QRect &geometry, bool italic = false)
{
    auto *l = placed(new QLabel(caption, parent), name, geometry);
    QFont font = horolan::sansFont(13);
    font.setItalic(italic);
    l->setFont(font);
    setColors(l, Qt::transparent, Lime);
    return l;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption, const QString &hint,
                    const QRect &geometry)
{
    auto *box = placed(new QCheckBox(caption, parent), name, geometry, hint);
    box->setFont(horolan::sansFont(13));
    setColors(box, OptionsGreen, Lime);
    // A check box does not fill its background by itself. The role picks the Window colour set
    // above and the fill paints it, so the box stands on plain green and not on the picture.
    box->setBackgroundRole(QPalette::Window);
    box->setAutoFillBackground(true);
    return box;
}

// Takes its limits from the option's row, so the slider cannot offer a value that the record would
// clamp.
QSlider *trackBar(QWidget *parent, const char *name, const QString &hint, const QRect &geometry, horolan::Option option)
{
    const horolan::OptionRow &row = Options::row(option);
    auto *bar = placed(new QSlider(Qt::Horizontal, parent), name, geometry, hint);
    // The range has to come before the value: a slider clamps a new value to the range it has at
    // that moment.
    bar->setRange(row.min, row.max);
    bar->setValue(row.fallback);
    bar->setTickPosition(QSlider::NoTicks);
    return bar;
}

} // namespace

// Sets up the bare window; the controls are made in buildContents(). Until that has run, the
// control pointers used by fadeButtons(), skinParts() and showEvent() do not point to widgets of
// this window.
TFormOptions::TFormOptions(Options &options, QWidget *parent)
    : DeferredWindow(parent, Qt::Window | Qt::FramelessWindowHint), options_(options)
{
    setObjectName(QStringLiteral("FormOptions"));
    setWindowTitle(QStringLiteral("Options"));
    setFixedSize(horolan::options_layout::WindowSize);
    setFont(horolan::sansFont(11, false));
    horolan::skin::setModernBackground(this, OptionsGreen);
}

// The order matters. The title strip comes first because its picture covers the whole window and
// later siblings lie above it. Each group continues the tab chain from the last control of the
// group before. Binding needs the controls of all groups, and dragging needs the chrome and the
// captions.
void TFormOptions::buildContents()
{
    buildTitleStrip();
    buildControls();
    buildInUseGroup();
    buildLimitsGroup();
    bindOptions();
    bindLimits();
    bindDragging();
}

void TFormOptions::buildTitleStrip()
{
    chrome_ = new WindowChrome(this, {.pictureName = "ImageOptions",
                                      .picture = placeOf("ImageOptions"),
                                      .titleName = "LabelOptions",
                                      .title = QStringLiteral("Options"),
                                      .titlePlace = placeOf("LabelOptions"),
                                      .titleColor = Lime,
                                      .closeNumber = 8,
                                      .closeContourClicks = true});
    // These members are shortcuts to widgets that the chrome made; skinParts() later hands on the
    // line, from which the switch measures its shift.
    ImageOptions = chrome_->picture();
    LabelOptions = chrome_->title();
    LabelLine = chrome_->line();
    ImageIcon = chrome_->icon();
    chrome_->setBackgroundSource(background_);
    LabelButton8 = chrome_->closeButton();
    // Gives the button a text colour to show until the first fade step replaces it.
    LabelButton8->setText(DesignedFaceText);
    connect(chrome_, &WindowChrome::menuRequested, this, &TFormOptions::menuRequested);
}

void TFormOptions::buildControls()
{
    label(this, "Label1", QStringLiteral("-------------------------------  System  ------------------------------"),
          placeOf("Label1"), true);
    label(this, "LabelRefresh", QStringLiteral("Refresh interval in min."), placeOf("LabelRefresh"));
    ComboBox1 = placed(new QComboBox(this), "ComboBox1", placeOf("ComboBox1"),
                       QStringLiteral("How many minutes should pass until the changes are saved."));
    const horolan::OptionRow &refresh = Options::row(horolan::Option::Refresh);
    // The option holds the index of the entry, not the minutes: index 0 reads "1" and index 4
    // reads "5".
    for (int index = refresh.min; index <= refresh.max; ++index)
        ComboBox1->addItem(QString::number(index + 1)); // its minutes
    ComboBox1->setCurrentIndex(refresh.fallback);

    CheckBoxSuspend = checkBox(this, "CheckBoxSuspend",
                               QStringLiteral("Count the time from Suspend or Hibernate mode also"),
                               QStringLiteral("Check to count the time spent in Suspend or Hibernate power state"),
                               placeOf("CheckBoxSuspend"));
    CheckBoxAutorun = checkBox(this, "CheckBoxAutorun", QStringLiteral("Autorun with the system"),
                               QStringLiteral("Start hidden in the notification area when you log on"),
                               placeOf("CheckBoxAutorun"));
    label(this, "LabelWindows",
          QStringLiteral("------------------------------  Windows  -----------------------------"),
          placeOf("LabelWindows"), true);
    CheckBoxEasyMove = checkBox(this, "CheckBoxEasyMove", QStringLiteral("Easy main window move"),
                                QStringLiteral("Move window from every free point"), placeOf("CheckBoxEasyMove"));
    CheckBoxMinimize = checkBox(this, "CheckBoxMinimize", QStringLiteral("Minimize to system tray"), MinimizeHint,
                                placeOf("CheckBoxMinimize"));
    label(this, "LabelVisual",
          QStringLiteral("-------------------------------  Visual  -------------------------------"),
          placeOf("LabelVisual"), true);
    CheckBoxSplash = checkBox(this, "CheckBoxSplash", QStringLiteral("Show splash screen at startup"),
                              QStringLiteral("Show a window when the program starts"), placeOf("CheckBoxSplash"));
    CheckBoxShowTray = checkBox(this, "CheckBoxShowTray", QStringLiteral("Show system tray icon"), ShowTrayHint,
                                placeOf("CheckBoxShowTray"));
    CheckBoxUseModernSkin = checkBox(this, "CheckBoxUseModernSkin",
                                     QStringLiteral("Use modern skin  (sometimes needs restart!)"),
                                     QStringLiteral("If checked, the modern skis is used, else the classic skin."),
                                     placeOf("CheckBoxUseModernSkin"));
    LabelModernSkin = label(this, "LabelModernSkin",
                            QStringLiteral("---------------------------  Modern Skin  ---------------------------"),
                            placeOf("LabelModernSkin"), true);
    LabelFade = label(this, "LabelFade", QStringLiteral("Buttons fade effects in ms."), placeOf("LabelFade"));
    TrackBar1 = trackBar(this, "TrackBar1", QStringLiteral("Time to incrase the color values"), placeOf("TrackBar1"),
                         horolan::Option::FadeInterval);
    // The number is read back from the slider, so the two agree before bindOptions() connects
    // them.
    LabelInterval = label(this, "LabelInterval", QString::number(TrackBar1->value()), placeOf("LabelInterval"));
    LabelFadeStep = label(this, "LabelFadeStep", QStringLiteral("Buttons fade step"), placeOf("LabelFadeStep"));
    TrackBarStep = trackBar(this, "TrackBarStep", QStringLiteral("Color values step."), placeOf("TrackBarStep"),
                            horolan::Option::FadeStep);
    LabelStep = label(this, "LabelStep", QString::number(TrackBarStep->value()), placeOf("LabelStep"));
    // The caption beside each slider names it for a screen reader.
    LabelFade->setBuddy(TrackBar1);
    LabelFadeStep->setBuddy(TrackBarStep);

    // There are two "Default" buttons at nearly the same place, this one for the modern skin and
    // ButtonDefault for the classic one. Both lead to the same slot, and the skin switch shows one
    // while it hides the other.
    LabelButton9 = new FadeButton(this, 9, placeOf("LabelCenter9"), QStringLiteral("Default"), QString(),
                                  {.contour = FadeButton::ContourMouse::PressRelease, .fadesAtStart = true});
    LabelButton9->setText(DesignedFaceText);
    connect(LabelButton9, &FadeButton::clicked, this, &TFormOptions::ButtonDefaultClick);
    ButtonDefault = placed(new QPushButton(QStringLiteral("Default"), this), "ButtonDefault", placeOf("ButtonDefault"),
                           QStringLiteral("Restore the default options."));
    ButtonDefault->setIcon(horolan::artwork::menuIcon(QStringLiteral("refresh")));
    // The window is built in the modern skin, so the classic button starts hidden.
    ButtonDefault->hide();
    connect(ButtonDefault, &QPushButton::clicked, this, &TFormOptions::ButtonDefaultClick);

    // The chain follows the controls down the window. Each pair links on to the one before, so a
    // new control has to be worked in at its place and both of its neighbours' calls adjusted.
    setTabOrder(ComboBox1, CheckBoxSuspend);
    setTabOrder(CheckBoxSuspend, CheckBoxAutorun);
    setTabOrder(CheckBoxAutorun, CheckBoxEasyMove);
    setTabOrder(CheckBoxEasyMove, CheckBoxMinimize);
    setTabOrder(CheckBoxMinimize, CheckBoxSplash);
    setTabOrder(CheckBoxSplash, CheckBoxShowTray);
    setTabOrder(CheckBoxShowTray, CheckBoxUseModernSkin);
    setTabOrder(CheckBoxUseModernSkin, TrackBar1);
    setTabOrder(TrackBar1, TrackBarStep);
    setTabOrder(TrackBarStep, ButtonDefault);
}

void TFormOptions::buildInUseGroup()
{
    LabelInUse = label(this, "LabelInUse",
                       QStringLiteral("----------------------------  Time in Use  ----------------------------"),
                       placeOf("LabelInUse"), true);
    CheckBoxCountPresence = checkBox(this, "CheckBoxCountPresence", QStringLiteral("Count only the time in use"),
                                     QStringLiteral("Leave out the time without keyboard or mouse input and the "
                                                    "time the screen is locked"),
                                     placeOf("CheckBoxCountPresence"));
    LabelAwayMinutes = label(this, "LabelAwayMinutes", QStringLiteral("Away after min. without input"),
                             placeOf("LabelAwayMinutes"));
    ComboBoxAwayMinutes = placed(new QComboBox(this), "ComboBoxAwayMinutes", placeOf("ComboBoxAwayMinutes"),
                                 QStringLiteral("Minutes without keyboard or mouse input after which the time "
                                                "counts as away"));
    // The entries are the minutes themselves and the lowest is 1, so here entry 0 stands for 1
    // minute. bindOptions() makes up for that difference from the refresh list. The current entry
    // is chosen there too.
    const horolan::OptionRow &away = Options::row(horolan::Option::AwayMinutes);
    for (int minutes = away.min; minutes <= away.max; ++minutes)
        ComboBoxAwayMinutes->addItem(QString::number(minutes));
    // Sixty entries: a list that scrolls under the box, not the style's
    // menu over it, which holds every entry and covers the screen.
    ComboBoxAwayMinutes->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    ComboBoxAwayMinutes->setMaxVisibleItems(AwayRowsShown);
    // Continues from ButtonDefault even while it is hidden: a hidden widget keeps its place in the
    // chain and is passed over by the Tab key.
    setTabOrder(ButtonDefault, CheckBoxCountPresence);
    setTabOrder(CheckBoxCountPresence, ComboBoxAwayMinutes);
    // Asked once, while the window is built. Without the function the controls stay usable.
    // Disabling them stops the user's edits but leaves the stored values alone, and the bindings
    // still show them.
    if (presenceAvailable_ && !presenceAvailable_()) {
        const QString why = QStringLiteral("not available on this desktop");
        for (QWidget *control :
             std::initializer_list<QWidget *>{CheckBoxCountPresence, LabelAwayMinutes, ComboBoxAwayMinutes}) {
            control->setEnabled(false);
            // Replaces the usual hint, so the reason can be read on the disabled control itself.
            control->setToolTip(why);
        }
    }
}

void TFormOptions::buildLimitsGroup()
{
    LabelLimits = label(this, "LabelLimits",
                        QStringLiteral("-------------------------------  Limits  -------------------------------"),
                        placeOf("LabelLimits"), true);
    CheckBoxDailyLimit = checkBox(this, "CheckBoxDailyLimit", QStringLiteral("Daily limit"),
                                  QStringLiteral("Remind me when today's time reaches this many hours:minutes"),
                                  placeOf("CheckBoxDailyLimit"));
    SpinBoxDailyLimit = placed(new HoursMinutesBox(this), "SpinBoxDailyLimit", placeOf("SpinBoxDailyLimit"),
                               QStringLiteral("Hours:minutes a day, 0:01 to 24:00"));
    // Starts at 1 although the option allows 0, because 0 means that the limit is off and the
    // check box expresses that. The upper end of 1440 minutes is 24:00.
    SpinBoxDailyLimit->setRange(1, Options::row(horolan::Option::DailyLimit).max);
    SpinBoxDailyLimit->setValue(DefaultDailyMinutes);
    CheckBoxWeeklyLimit = checkBox(this, "CheckBoxWeeklyLimit", QStringLiteral("Weekly limit"),
                                   QStringLiteral("Remind me when the week's time (Monday to Sunday) reaches this "
                                                  "many hours"),
                                   placeOf("CheckBoxWeeklyLimit"));
    SpinBoxWeeklyLimit = placed(new QSpinBox(this), "SpinBoxWeeklyLimit", placeOf("SpinBoxWeeklyLimit"),
                                QStringLiteral("Hours a week, 1 to 168"));
    // The option is in minutes and the box in hours: 10080 / 60 gives 168, the hours of a week.
    SpinBoxWeeklyLimit->setRange(1, Options::row(horolan::Option::WeeklyLimit).max / 60);
    SpinBoxWeeklyLimit->setValue(DefaultWeeklyHours);
    LabelWeeklyHours = label(this, "LabelWeeklyHours", QStringLiteral("hours"), placeOf("LabelWeeklyHours"));
    LabelLimitWarn = label(this, "LabelLimitWarn", QStringLiteral("Warn"), placeOf("LabelLimitWarn"));
    SpinBoxLimitWarn = placed(new QSpinBox(this), "SpinBoxLimitWarn", placeOf("SpinBoxLimitWarn"),
                              QStringLiteral("Minutes before a limit to warn, 0 for no warning"));
    const horolan::OptionRow &warn = Options::row(horolan::Option::LimitWarn);
    // Unlike the two amounts, this box uses the full range of its option: 0 is a choice here,
    // meaning no warning, and there is no check box beside it.
    SpinBoxLimitWarn->setRange(warn.min, warn.max);
    SpinBoxLimitWarn->setValue(warn.fallback);
    LabelLimitWarnMinutes = label(this, "LabelLimitWarnMinutes", QStringLiteral("minutes before"),
                                  placeOf("LabelLimitWarnMinutes"));
    CheckBoxLimitLock = checkBox(this, "CheckBoxLimitLock", QStringLiteral("Lock the screen at the limit"),
                                 QStringLiteral("Lock the session once when a limit is reached"),
                                 placeOf("CheckBoxLimitLock"));
    // A number half typed is no limit: "4" on the way to "40" would announce.
    for (QSpinBox *box : {SpinBoxDailyLimit, SpinBoxWeeklyLimit, SpinBoxLimitWarn})
        box->setKeyboardTracking(false);
    // Carries on from the last control of the time-in-use group, which therefore has to be built
    // before this one.
    setTabOrder(ComboBoxAwayMinutes, CheckBoxDailyLimit);
    setTabOrder(CheckBoxDailyLimit, SpinBoxDailyLimit);
    setTabOrder(SpinBoxDailyLimit, CheckBoxWeeklyLimit);
    setTabOrder(CheckBoxWeeklyLimit, SpinBoxWeeklyLimit);
    setTabOrder(SpinBoxWeeklyLimit, SpinBoxLimitWarn);
    setTabOrder(SpinBoxLimitWarn, CheckBoxLimitLock);
}

// A limit is its box and its amount: the box off stores 0 and keeps the
// amount shown, for when it is turned on again.
void TFormOptions::bindLimits()
{
    using horolan::Option;
    // One limit's controls with the option they edit. minutesPerStep turns the amount into the
    // minutes that are stored: 1 for the daily box, 60 for the weekly one.
    struct Limit {
        QCheckBox *box;
        QSpinBox *amount;
        Option option;
        int minutesPerStep;
    };
    for (const Limit &limit : {Limit{CheckBoxDailyLimit, SpinBoxDailyLimit, Option::DailyLimit, 1},
                               Limit{CheckBoxWeeklyLimit, SpinBoxWeeklyLimit, Option::WeeklyLimit, 60}}) {
        // Serves the check box and the amount alike, and reads both afresh. With the weekly box
        // ticked and 40 shown it stores 40 * 60 = 2400; unticked, it stores 0.
        const auto choose = [this, limit] {
            options_.setValue(limit.option, limit.box->isChecked() ? limit.amount->value() * limit.minutesPerStep : 0);
        };
        // Shows the record in both controls. limitsChanged does not say which limit changed, so
        // the value is looked up, and a change of any limit option refreshes both pairs.
        const auto show = [this, limit] {
            const int minutes = options_.value(limit.option);
            // Without the blockers, ticking the box would run choose() while the amount still
            // holds its old number. With 600 minutes newly loaded and 40 hours on show, the record
            // would be overwritten with 2400 before the amount could be set to 10.
            const QSignalBlocker boxQuiet(limit.box), amountQuiet(limit.amount);
            limit.box->setChecked(minutes > 0);
            // A stored weekly value need not be whole hours: 90 minutes gives 1.5 and shows as 2.
            // As the signals are blocked, the record keeps its 90 until the user edits the limit.
            // At 0 the amount is left as it is.
            if (minutes > 0)
                limit.amount->setValue(qRound(double(minutes) / limit.minutesPerStep));
            // While the limit is off its amount cannot be edited, though it stays readable as the
            // value that ticking the box will store.
            limit.amount->setEnabled(minutes > 0);
        };
        connect(limit.box, &QCheckBox::toggled, &options_, choose);
        connect(limit.amount, &QSpinBox::valueChanged, &options_, choose);
        connect(&options_, &Options::limitsChanged, limit.box, show);
        // Takes over the present values, since the record does not signal just because a listener
        // was added.
        show();
    }
    connect(SpinBoxLimitWarn, &QSpinBox::valueChanged, &options_,
            [this](int minutes) { options_.setLimitWarnMinutes(minutes); });
    connect(CheckBoxLimitLock, &QCheckBox::toggled, &options_, [this](bool on) { options_.setLimitLock(on); });
    // Needs no blockers: each control is given the value the record already has, so the setter it
    // triggers finds no change and signals nothing.
    const auto show = [this] {
        SpinBoxLimitWarn->setValue(options_.limitWarnMinutes());
        CheckBoxLimitLock->setChecked(options_.limitLock());
    };
    connect(&options_, &Options::limitsChanged, SpinBoxLimitWarn, show);
    show();
}

// Each control edits its value in the record, and shows every change of it;
// a setter signals only a change, so the two directions cannot loop.
void TFormOptions::bindOptions()
{
    using horolan::Option;
    // Passes on the changes of a single option, because valueChanged is sent for all of them. The
    // control is the context object, so the connection ends when the control is destroyed and show
    // cannot run on a dead widget.
    const auto onChange = [this](Option option, QWidget *control, auto show) {
        connect(&options_, &Options::valueChanged, control, [option, show](Option changed, int value) {
            if (changed == option)
                show(value);
        });
    };
    const std::pair<QCheckBox *, Option> boxes[] = {
        {CheckBoxSuspend, Option::SuspendCount},
        {CheckBoxAutorun, Option::Autorun},
        {CheckBoxEasyMove, Option::EasyMove},
        {CheckBoxMinimize, Option::Minimize},
        {CheckBoxSplash, Option::Splash},
        {CheckBoxShowTray, Option::ShowTray},
        {CheckBoxUseModernSkin, Option::ModernSkin},
        {CheckBoxCountPresence, Option::CountPresence},
    };
    // Copied into plain constants because the lambdas below outlive the table and the loop.
    for (const auto &boxOption : boxes) {
        QCheckBox *const box = boxOption.first;
        const Option option = boxOption.second;
        connect(box, &QCheckBox::toggled, &options_, [this, option](bool on) { options_.setValue(option, on); });
        // The value as it is now, not as signalled: a listener before this
        // box may have changed it back meanwhile (a failed autostart write).
        onChange(option, box, [this, box, option](int) { box->setChecked(options_.value(option)); });
        // Already connected at this point, but setting the box to the record's own value leaves
        // the record unchanged.
        box->setChecked(options_.value(option));
    }
    // A list's entries are its option's range, from the lowest value on.
    const std::pair<QComboBox *, Option> lists[] = {
        {ComboBox1, Option::Refresh},
        {ComboBoxAwayMinutes, Option::AwayMinutes},
    };
    for (const auto &listOption : lists) {
        QComboBox *const list = listOption.first;
        const Option option = listOption.second;
        // Converts between value and index in both directions. For the away minutes first is 1, so
        // 10 minutes is entry 9 and choosing entry 9 stores 1 + 9 = 10. For the refresh interval
        // it is 0 and the index is stored as it is.
        const int first = Options::row(option).min;
        connect(list, &QComboBox::currentIndexChanged, &options_,
                [this, option, first](int index) { options_.setValue(option, first + index); });
        onChange(option, list, [list, first](int value) { list->setCurrentIndex(value - first); });
        list->setCurrentIndex(options_.value(option) - first);
    }

    const std::tuple<QSlider *, QLabel *, Option> tracks[] = {
        {TrackBar1, LabelInterval, Option::FadeInterval},
        {TrackBarStep, LabelStep, Option::FadeStep},
    };
    for (const auto &track : tracks) {
        QSlider *const bar = std::get<0>(track);
        QLabel *const number = std::get<1>(track);
        const Option option = std::get<2>(track);
        // The number beside a slider is set here and not by the slider itself. A drag goes to the
        // record, whose signal comes back to this function, so the number shown is the one the
        // record accepted.
        const auto show = [bar, number](int shown) {
            bar->setValue(shown);
            number->setText(QString::number(shown));
        };
        connect(bar, &QSlider::valueChanged, &options_,
                [this, option](int value) { options_.setValue(option, value); });
        onChange(option, bar, show);
        // Called directly because the number has to be filled in even when the slider already
        // stands at the right value and nothing signals.
        show(options_.value(option));
    }
}

// Makes the captions places to drag the window by. They are looked up by name because several of
// them, such as Label1 and LabelRefresh, are not kept in a member. The names have to match those
// given to label(), or findChild() returns null.
void TFormOptions::bindDragging()
{
    for (const char *name : {"Label1", "LabelRefresh", "LabelWindows", "LabelVisual", "LabelModernSkin", "LabelFade",
                             "LabelFadeStep", "LabelInUse", "LabelAwayMinutes", "LabelLimits", "LabelWeeklyHours",
                             "LabelLimitWarn", "LabelLimitWarnMinutes"})
        chrome_->drag()->addSurface(findChild<QWidget *>(QLatin1String(name)));
}

// The buttons that take part in the fade: the closing one and "Default". Valid once the contents
// are built; the window keeps its hold on them.
QList<FadeButton *> TFormOptions::fadeButtons() const
{
    return {LabelButton8, LabelButton9};
}

horolan::skin::OptionsParts TFormOptions::skinParts() const
{
    horolan::skin::OptionsParts parts;
    // The parts carry a pointer that can be written through, since the switch changes the window's
    // border and palette, while this method itself changes nothing.
    parts.window = const_cast<TFormOptions *>(this);
    parts.line = LabelLine;
    parts.titleStrip = chrome_->titleStrip();
    // The face and the contour are separate widgets, so both are listed; with one left out, half
    // of the button would remain in the classic skin. The close button is not among them.
    parts.modernButtons = {LabelButton9->face(), LabelButton9->contour()};
    parts.classicButtons = {ButtonDefault};
    parts.modernBackground = OptionsGreen;
    // The controls of the fade settings and their captions, which the switch disables in the
    // classic skin and enables again in the modern one.
    parts.modernGroup = {LabelModernSkin, LabelFade, LabelFadeStep, TrackBar1, TrackBarStep, LabelInterval, LabelStep};
    return parts;
}

// Touches no control: each one follows through the record's change signals. Nothing is written to
// the file until the window is closed.
void TFormOptions::ButtonDefaultClick()
{
    options_.restoreDefaults();
}

// FormClose: every close saves; a failed save keeps the window open.
void TFormOptions::closeEvent(QCloseEvent *event)
{
    if (horolan::saveBeforeClose(event, saveSettings_))
        event->accept();
}

void TFormOptions::showEvent(QShowEvent *event)
{
    // The captions are fitted once. This handler can run again without the user reopening the
    // window, because a new border during a skin switch hides a visible window and shows it again.
    if (!shownBefore_) {
        shownBefore_ = true;
        horolan::fitCaptions({this});
    }
    // Asked on each showing, since a notification area can appear or go while the program runs.
    // Without the function the hints stay as they were built.
    if (notificationArea_) {
        const QString note = notificationArea_() ? QString() : NoAreaNote;
        // Built from the constant and not from the present tooltip, so the note does not pile up
        // and disappears once there is an area again.
        CheckBoxMinimize->setToolTip(MinimizeHint + note);
        CheckBoxShowTray->setToolTip(ShowTrayHint + note);
    }
    QWidget::showEvent(event);
}
