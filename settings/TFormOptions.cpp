#include "settings/TFormOptions.h"

#include "shell/Fonts.h"
#include "app/HorolanApplication.h"
#include "shell/TForm1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QSlider>

namespace {

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption, const QString &hint, bool on,
                    const QRect &geometry)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setToolTip(hint);
    box->setChecked(on);
    box->setGeometry(geometry);
    box->setFont(horolan::sansFont(13));
    return box;
}

QSlider *trackBar(QWidget *parent, const char *name, const QString &hint, const QRect &geometry)
{
    auto *bar = new QSlider(Qt::Horizontal, parent);
    bar->setObjectName(QLatin1String(name));
    bar->setRange(1, 50);
    bar->setValue(10);
    bar->setTickPosition(QSlider::NoTicks);
    bar->setToolTip(hint);
    bar->setGeometry(geometry);
    return bar;
}

QLabel *valueLabel(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *label = new QLabel(QStringLiteral("10"), parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setFont(horolan::sansFont(13));
    return label;
}

} // namespace

TFormOptions::TFormOptions(Forms &forms, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), forms_(forms)
{
    forms_.FormOptions = this;
    setObjectName(QStringLiteral("FormOptions"));
    setWindowTitle(QStringLiteral("Options"));
    resize(400, 360);

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                         QStringLiteral("5")});
    ComboBox1->setCurrentIndex(0);
    ComboBox1->setGeometry(176, 50, 41, 21);
    ComboBox1->setToolTip(QStringLiteral("How many minutes should pass until the changes are saved."));

    CheckBoxSuspend = checkBox(this, "CheckBoxSuspend", QStringLiteral("Count the time from Suspend or Hibernate mode also"),
                               QStringLiteral("Check to count the time spent in Suspend or Hibernate power state"), false,
                               QRect(8, 72, 385, 15));
    CheckBoxAutorun = checkBox(this, "CheckBoxAutorun", QStringLiteral("Autorun with Windows"),
                               QStringLiteral("Write registry for autorun. Need administrative privileges !"), true,
                               QRect(8, 96, 170, 15));
    CheckBoxEasyMove = checkBox(this, "CheckBoxEasyMove", QStringLiteral("Easy main window move"),
                                QStringLiteral("Move window from every free point"), true, QRect(8, 136, 193, 15));
    CheckBoxMinimize = checkBox(this, "CheckBoxMinimize", QStringLiteral("Minimize to system tray"),
                                QStringLiteral("When you minimize the window, this will hide in system tray"), false,
                                QRect(8, 160, 186, 15));
    CheckBoxSplash = checkBox(this, "CheckBoxSplash", QStringLiteral("Show splash screen at startup"),
                              QStringLiteral("Show a window when the program starts"), true, QRect(8, 200, 226, 15));
    CheckBoxShowTray = checkBox(this, "CheckBoxShowTray", QStringLiteral("Show system tray icon"),
                                QStringLiteral("Show or hide the system tray icon. You can see the window, if is "
                                               "minimized in tray, when you run the program again"),
                                true, QRect(8, 224, 178, 15));
    CheckBoxUseModernSkin = checkBox(this, "CheckBoxUseModernSkin",
                                     QStringLiteral("Use modern skin  (sometimes needs restart!)"),
                                     QStringLiteral("If checked, the modern skis is used, else the classic skin."), true,
                                     QRect(8, 248, 337, 15));
    TrackBar1 = trackBar(this, "TrackBar1", QStringLiteral("Time to incrase the color values"), QRect(188, 281, 185, 25));
    LabelInterval = valueLabel(this, "LabelInterval", QRect(374, 284, 17, 16));
    TrackBarStep = trackBar(this, "TrackBarStep", QStringLiteral("Color values step."), QRect(188, 305, 185, 25));
    LabelStep = valueLabel(this, "LabelStep", QRect(374, 308, 17, 16));

    setTabOrder(ComboBox1, CheckBoxSuspend);
    setTabOrder(CheckBoxSuspend, CheckBoxAutorun);
    setTabOrder(CheckBoxAutorun, CheckBoxEasyMove);
    setTabOrder(CheckBoxEasyMove, CheckBoxMinimize);
    setTabOrder(CheckBoxMinimize, CheckBoxSplash);
    setTabOrder(CheckBoxSplash, CheckBoxShowTray);
    setTabOrder(CheckBoxShowTray, CheckBoxUseModernSkin);
    setTabOrder(CheckBoxUseModernSkin, TrackBar1);
    setTabOrder(TrackBar1, TrackBarStep);
}

void TFormOptions::SaveSettings()
{
    if (!forms_.Form1)
        return;
    horolan::TimeKeeping &tk = forms_.Form1->timeKeeping();
    if (tk.DataFileFailed || !tk.DataFile)
        return;
    using horolan::boolText;
    using horolan::integerText;
    // One rewrite of the data file for all ten, not one per key.
    tk.DataFile->writeStrings(QStringLiteral("init"), {
        {QStringLiteral("refresh"), integerText(ComboBox1->currentIndex())},
        {QStringLiteral("suspend_count"), boolText(CheckBoxSuspend->isChecked())},
        {QStringLiteral("splash"), boolText(CheckBoxSplash->isChecked())},
        {QStringLiteral("autorun"), boolText(CheckBoxAutorun->isChecked())},
        {QStringLiteral("easymove"), boolText(CheckBoxEasyMove->isChecked())},
        {QStringLiteral("minimize"), boolText(CheckBoxMinimize->isChecked())},
        {QStringLiteral("showtray"), boolText(CheckBoxShowTray->isChecked())},
        // The fade timers all run at the track bar's position.
        {QStringLiteral("interval"), integerText(TrackBar1->value())},
        {QStringLiteral("step"), integerText(TrackBarStep->value())},
        {QStringLiteral("modernskin"), boolText(CheckBoxUseModernSkin->isChecked())},
    });
}

// FormClose: every close saves; a failed save keeps the window as it was.
void TFormOptions::closeEvent(QCloseEvent *event)
{
    try {
        SaveSettings();
    } catch (const std::exception &error) {
        event->ignore();
        HorolanApplication::showError(QString::fromUtf8(error.what()));
        return;
    }
    event->accept();
}
