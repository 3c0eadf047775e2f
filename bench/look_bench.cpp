// What the look costs: one fade step of a label-button, thirteen buttons
// fading at once at the shortest interval, and a full skin switch of the
// four windows. Runs its windows on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise (xcb inside a session measures the X
// traffic of the repaints too).
#include "app/Program.h"
#include "settings/TFormOptions.h"
#include "shell/TForm1.h"
#include "shell/TFormAbout.h"
#include "statistics/TFormStatistics.h"
#include "shell/FadeButton.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace {

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double wallMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// A shown window with label-buttons placed as on the main window.
struct ButtonWindow {
    QWidget window;
    FadeButtons registry;
    QList<FadeButton *> buttons;

    explicit ButtonWindow(int count)
    {
        window.resize(400, 40 + 24 * count);
        for (int i = 0; i < count; ++i)
            buttons << new FadeButton(&window, i + 1, QRect(252, 10 + 24 * i, 136, 16), QStringLiteral("Statistics"));
        registry.add(buttons);
        window.show();
        QCoreApplication::processEvents();
    }
};

// One brightening or darkening tick: a colour change and an immediate
// repaint of the face.
void FadeStep(benchmark::State &state)
{
    ButtonWindow w(1);
    FadeButton *b = w.buttons.front();
    b->setStep(1); // 127 steps each way before a stop
    int steps = 0;
    for (auto _ : state) {
        if (steps++ % 254 < 127)
            b->fadeOutStep();
        else
            b->fadeInStep();
    }
}
BENCHMARK(FadeStep)->Unit(benchmark::kMicrosecond);

// Thirteen faces fading without pause at a 1 ms interval: each goes up and
// down again as soon as it rests. CPU of the whole process per second.
void ThirteenFadingAt1ms(benchmark::State &state)
{
    ButtonWindow w(13);
    w.registry.setInterval(1);
    w.registry.setStep(10);
    QTimer keepFading;
    QObject::connect(&keepFading, &QTimer::timeout, [&w] {
        for (FadeButton *b : w.buttons) {
            if (!b->atRest())
                continue;
            if (b->background() == horolan::fade::RestBackground) {
                b->enter();
            } else {
                b->leave();
            }
        }
    });
    keepFading.start(1);
    double cpu = 0, wall = 0;
    int ticks = 0;
    for (auto _ : state) {
        const double cpu0 = processCpuMs(), wall0 = wallMs();
        int seen = 0;
        QObject counter;
        for (FadeButton *b : w.buttons) {
            QObject::connect(b->fadeOutTimer(), &QTimer::timeout, &counter, [&seen] { ++seen; });
            QObject::connect(b->fadeInTimer(), &QTimer::timeout, &counter, [&seen] { ++seen; });
        }
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        cpu += processCpuMs() - cpu0;
        wall += wallMs() - wall0;
        ticks += seen;
    }
    state.counters["cpu_ms_per_s"] = cpu / wall * 1000;
    state.counters["steps_per_s"] = ticks / wall * 1000;
}
BENCHMARK(ThirteenFadingAt1ms)->Iterations(3)->Unit(benchmark::kMillisecond);

// Modern to classic and back, of the main, about, options and statistics
// windows, all four shown.
void SkinSwitch(benchmark::State &state)
{
    static const horolan::TickSource ticks;
    static const horolan::DayClock days;
    QTemporaryDir dir;
    StartupEnvironment env;
    env.dataFilePath = dir.filePath(QStringLiteral("bench.ini"));
    env.format = horolan::RegionalFormat::fromPattern(QStringLiteral("dd.MM.yyyy"), u'.');
    env.ticks = &ticks;
    env.days = &days;
    env.arguments = {QStringLiteral("hide")};
    {
        QFile file(env.dataFilePath);
        file.open(QIODevice::WriteOnly);
        file.write("[init]\nsplash=0\nmodernskin=1\n");
    }
    Program program(env);
    program.startInLoop();
    const QList<QWidget *> windows = {&program.mainWindow(), &program.aboutWindow(), &program.optionsWindow(),
                                      &program.statisticsWindow()};
    for (QWidget *window : windows)
        window->show();
    QCoreApplication::processEvents();
    bool modern = true;
    for (auto _ : state) {
        modern = !modern;
        program.options().setModernSkin(modern);
        // What the switch leaves to the event loop (new native windows, paints).
        QCoreApplication::processEvents();
    }
    state.SetLabel("one switch, either way");
}
BENCHMARK(SkinSwitch)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
