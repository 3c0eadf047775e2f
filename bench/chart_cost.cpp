// What the statistics window's chart costs, on 30 years of days: the time
// from the click on "Chart" to the end of the chart's first paint, the
// resident memory it adds, and the time from a key that changes the scale or
// the month to the end of the repaint. One opening per process, so that the
// memory figure is that opening's (scripts/chart-cost.sh runs several).
//
//   horolan_chart_cost [ROUNDS]   key rounds after the opening (default 20)
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "BenchData.h"
#include "ProcStatus.h"

#include "app/Program.h"
#include "app/ProgramLife.h"
#include "app/StartupEnvironment.h"
#include "shell/FadeButton.h"
#include "shell/TForm1.h"
#include "statistics/TFormStatistics.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Notes the end of every paint of the chart's canvas.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("ChartCanvas"))
            painted = true;
        return false;
    }
};

void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Runs the event loop until the canvas has painted; the paint is done and
// flushed when processEvents returns.
double untilPainted(PaintWatch &watch, const QElapsedTimer &since)
{
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    watch.painted = false;
    return double(since.nsecsElapsed()) / 1e6;
}

struct Figures {
    const char *what;
    std::vector<double> ms;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 20;

    static const horolan::TickSource ticks;
    static const horolan::DayClock days;
    StartupEnvironment env;
    env.dataFilePath = horolan::bench::DataFiles::instance().copyOf(30, QStringLiteral("bench.ini"));
    env.format = horolan::bench::benchFormat();
    env.ticks = &ticks;
    env.days = &days;
    env.arguments = {};
    Program program(env);
    program.life().start();
    TFormStatistics &statistics = program.statisticsWindow();
    statistics.showRebuilt();
    settle(500);

    PaintWatch watch;
    app.installEventFilter(&watch);
    const long before = horolan::bench::statusKib("VmRSS");
    QElapsedTimer click;
    click.start();
    statistics.findChild<FadeFace *>(QStringLiteral("LabelCenter14"))->click();
    const double open = untilPainted(watch, click);
    settle(300);
    const long after = horolan::bench::statusKib("VmRSS");

    QWidget *canvas = statistics.findChild<QWidget *>(QStringLiteral("ChartCanvas"));
    Figures keys[] = {{"weeks (W)", {}},
                      {"months (M)", {}},
                      {"year (Y)", {}},
                      {"days (D)", {}},
                      {"previous month (Page Up)", {}},
                      {"next month (Page Down)", {}}};
    const Qt::Key codes[] = {Qt::Key_W, Qt::Key_M, Qt::Key_Y, Qt::Key_D, Qt::Key_PageUp, Qt::Key_PageDown};
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t k = 0; k < std::size(codes); ++k) {
            QElapsedTimer key;
            key.start();
            QKeyEvent press(QEvent::KeyPress, codes[k], Qt::NoModifier);
            QCoreApplication::sendEvent(canvas, &press);
            keys[k].ms.push_back(untilPainted(watch, key));
        }
    }

    std::printf("platform %s, 30 years of days\n", qPrintable(QGuiApplication::platformName()));
    std::printf("open: %.1f ms from the click to the end of the first paint\n", open);
    std::printf("resident memory: %.1f MiB before, %.1f MiB after: %+.2f MiB\n", before / 1024.0, after / 1024.0,
                (after - before) / 1024.0);
    for (Figures &f : keys) {
        std::sort(f.ms.begin(), f.ms.end());
        std::printf("%-26s median %.2f ms, max %.2f ms over %zu\n", f.what, f.ms[f.ms.size() / 2], f.ms.back(),
                    f.ms.size());
    }
    return 0;
}
