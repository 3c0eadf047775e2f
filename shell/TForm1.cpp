#include "TForm1.h"

#include "HorolanApplication.h"
#include "SingleInstance.h"
#include "TCoolTrayIcon.h"
#include "TFormSplash.h"
#include "TFormStatistics.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

using horolan::dateText;

namespace {

QLineEdit *figureEdit(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *edit = new QLineEdit(QStringLiteral("Refreshing"), parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(left, top, width, height);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

} // namespace

TForm1::TForm1(Forms &forms, const StartupEnvironment &env, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      forms_(forms),
      timeKeeping_(*env.ticks, *env.days, env.format),
      arguments_(env.arguments)
{
    forms_.Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Horolan"));
    setFixedSize(400, 145);

    auto *modern = new QWidget(this);
    modern->setObjectName(QStringLiteral("GroupBoxInformations"));
    modern->setGeometry(0, 0, 401, 145);
    auto *labelTime = new QLabel(modern);
    labelTime->setObjectName(QStringLiteral("LabelTime"));
    labelTime->setGeometry(0, 27, 400, 13);
    labelTime->setAlignment(Qt::AlignCenter);
    Edit_SinceRestart = figureEdit(modern, "Edit_SinceRestart", 110, 48, 131, 16);
    Edit_Today = figureEdit(modern, "Edit_Today", 110, 72, 131, 16);
    Edit_ThisMonth = figureEdit(modern, "Edit_ThisMonth", 110, 96, 131, 16);
    Edit_Total = figureEdit(modern, "Edit_Total", 110, 120, 131, 16);

    auto *classic = new QWidget(this);
    classic->setObjectName(QStringLiteral("GroupBoxInformations2"));
    classic->setGeometry(0, -5, 400, 150);
    classic->hide();
    auto *labelTime2 = new QLabel(QStringLiteral("Refreshing ..."), classic);
    labelTime2->setObjectName(QStringLiteral("LabelTime2"));
    labelTime2->setGeometry(2, 7, 396, 20);
    labelTime2->setAlignment(Qt::AlignCenter);
    Edit_SinceRestart2 = figureEdit(classic, "Edit_SinceRestart2", 96, 40, 145, 21);
    Edit_Today2 = figureEdit(classic, "Edit_Today2", 96, 66, 145, 21);
    Edit_ThisMonth2 = figureEdit(classic, "Edit_ThisMonth2", 96, 93, 145, 21);
    Edit_Total2 = figureEdit(classic, "Edit_Total2", 96, 120, 145, 21);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    CoolTrayIcon1 = new TCoolTrayIcon(this);

    TimerInit = makeTimer("TimerInit", 1, true);
    TimerCalcul = makeTimer("TimerCalcul", 60000, false);
    TimerTime = makeTimer("TimerTime", 1000, false);
    TimerSplash = makeTimer("TimerSplash", 3500, true);
    connect(TimerInit, &QTimer::timeout, this, &TForm1::TimerInitTimer);
    connect(TimerCalcul, &QTimer::timeout, this, &TForm1::TimerCalculTimer);
    connect(TimerTime, &QTimer::timeout, this, &TForm1::TimerTimeTimer);

    FormCreate(env);
    if (IsSecondInstance)
        return;
    TimerInit->start();
    TimerCalcul->start();
    TimerTime->start();
    TimerSplash->start();
}

TForm1::~TForm1()
{
    FormDestroy();
}

QTimer *TForm1::makeTimer(const char *name, int interval, bool singleShot)
{
    auto *timer = new QTimer(this);
    timer->setObjectName(QLatin1String(name));
    timer->setInterval(interval);
    timer->setSingleShot(singleShot);
    return timer;
}

void TForm1::FormCreate(const StartupEnvironment &env)
{
    IsSecondInstance = false;
    InstanceMutex = std::make_unique<SingleInstance>(env.instanceFolder);
    if (!InstanceMutex->acquire()) {
        InstanceMutex->askFirstInstanceToShow();
        IsSecondInstance = true;
        return;
    }
    connect(InstanceMutex.get(), &SingleInstance::showRequested, this, [this] {
        CoolTrayIcon1->HideMainWindow();
        CoolTrayIcon1->ShowMainWindow();
    });
    timeKeeping_.openDataFile(env.dataFilePath);
}

void TForm1::TimerInitTimer()
{
    TimerInit->stop();
    if (!arguments_.isEmpty()) {
        for (const QString &argument : arguments_)
            if (argument.toLower() == QLatin1String("hide"))
                CoolTrayIcon1->HideMainWindow();
    } else {
        if (forms_.FormSplash)
            forms_.FormSplash->hide();
        TimerSplash->stop();
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        CoolTrayIcon1->ShowMainWindow();
    }
    if (!timeKeeping_.DataFileFailed) {
        TimerCalculTimer();
        TimerTimeTimer();
    }
    reportFatalStartErrors();
    timeKeeping_.CurrentDay = timeKeeping_.today();
}

void TForm1::reportFatalStartErrors()
{
    const horolan::TimeKeeping &tk = timeKeeping_;
    if (!tk.DataFileFailed && !tk.TodayReadFailed && !tk.DateFormatFailed)
        return;
    TimerCalcul->stop();
    if (forms_.FormSplash)
        forms_.FormSplash->hide();
    CoolTrayIcon1->ShowMainWindow();
    const QString path = tk.DataFile ? tk.DataFile->fileName() : QString();
    const QChar separator = tk.format().dateSeparator;
    if (tk.DataFileFailed) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("File Error"), QStringLiteral("Cannot write to ") + path,
                        QMessageBox::Ok);
        box.exec();
    } else if (tk.TodayReadFailed) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Horolan"),
                        QStringLiteral("Different kind of data! System date separator ") + separator
                            + QStringLiteral(" and file date separator are different!"),
                        QMessageBox::Ok, this);
        box.exec();
    } else {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Horolan Error"),
                        QStringLiteral("     Data format from file and Date format (")
                            + dateText(tk.today(), tk.format()) + QStringLiteral(") are different!\n")
                            + QStringLiteral("You may delete the file ") + path + u'\n'
                            + QStringLiteral(" or change the Regional Settings->DateSeparator to \"") + separator
                            + u'"',
                        QMessageBox::Ok, this);
        box.exec();
    }
    QCoreApplication::quit();
}

void TForm1::TimerCalculTimer()
{
    timeKeeping_.tick([this] { Refresh1Click(); });
    showFigures();
}

void TForm1::showFigures()
{
    const horolan::Figures figures = timeKeeping_.figures();
    const std::pair<QLineEdit *, QLineEdit *> edits[] = {
        {Edit_SinceRestart, Edit_SinceRestart2}, {Edit_Today, Edit_Today2},
        {Edit_ThisMonth, Edit_ThisMonth2}, {Edit_Total, Edit_Total2}};
    const QString texts[] = {figures.sinceRestart, figures.today, figures.thisMonth, figures.total};
    for (int i = 0; i < 4; ++i) {
        edits[i].first->setText(texts[i]);
        edits[i].second->setText(edits[i].first->text());
    }
    CoolTrayIcon1->setHint(figures.trayHint());
}

void TForm1::TimerTimeTimer()
{
    const QDateTime now = QDateTime::currentDateTime();
    auto *labelTime = findChild<QLabel *>(QStringLiteral("LabelTime"));
    auto *labelTime2 = findChild<QLabel *>(QStringLiteral("LabelTime2"));
    labelTime->setText(QStringLiteral("  Informations on ") + dateText(now.date(), timeKeeping_.format())
                       + QStringLiteral(" at ") + horolan::timeText(now.time(), timeKeeping_.format())
                       + QStringLiteral("  "));
    labelTime2->setText(labelTime->text());
}

QPixmap TForm1::mainPicture() const
{
    return {};
}

void TForm1::popupMenuUnder(const QWidget *window, const QWidget *icon)
{
    PopupMenu1->popup(window->pos() + QPoint(icon->x(), icon->y() + icon->height()));
}

void TForm1::Refresh1Click()
{
    TimerCalculTimer();
    if (forms_.FormStatistics && forms_.FormStatistics->isVisible())
        forms_.FormStatistics->FormShow();
}

void TForm1::FormDestroy()
{
    if (destroyed_)
        return;
    destroyed_ = true;
    horolan::TimeKeeping &tk = timeKeeping_;
    if (!IsSecondInstance && !tk.DataFileFailed && tk.DataFile) {
        try {
            tk.tick([&tk] { tk.tick({}); });
        } catch (const horolan::WriteError &error) {
            HorolanApplication::showError(QString::fromUtf8(error.what()));
        }
    }
    tk.DataFile.reset();
    InstanceMutex.reset();
}
