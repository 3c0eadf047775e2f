#include "app/CommandLine.h"
#include "app/FinalTickAtExit.h"
#include "app/HorolanApplication.h"
#include "app/Program.h"
#include "app/SessionBusAddress.h"
#include "app/SignalBridge.h"
#include "app/StartupEnvironment.h"
#include "app/Session.h"

#include <QtGlobal>

#include <cstdio>
#include <utility>
#include <vector>

namespace {

int print(std::string_view text, std::FILE *stream = stdout)
{
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    return std::fflush(stream) == 0 && written ? 0 : 1;
}

constexpr int UsageErrorStatus = 2;

// Unless the user has chosen them: the window system "xcb;wayland" (through
// XWayland on a Wayland session, where the outlines and the window placing
// work; Wayland only where no X server answers) and no MIT-SHM (every
// shared-memory put answers with an event that wakes the X reader thread and
// then the main thread, twice more a second for the clock line; the pixels over
// the socket cost no more in all). Qt reads both while the application object
// is built; the names set here are taken out again after that, so that what the
// program opens (a browser) starts with the user's own environment.
std::vector<const char *> setQtDefaultsUnlessChosen()
{
    std::vector<const char *> set;
    for (const auto &[name, value] : {std::pair{"QT_QPA_PLATFORM", "xcb;wayland"}, std::pair{"QT_XCB_NO_MITSHM", "1"}})
        if (!qEnvironmentVariableIsSet(name) && qputenv(name, value))
            set.push_back(name);
    return set;
}

} // namespace

int main(int argc, char **argv)
{
    // Before the application object: no display, no data file, no lock, no autostart entry.
    const horolan::EarlyAnswer early = horolan::earlyAnswer(argc, argv);
    switch (early.kind) {
    case horolan::EarlyAnswer::Kind::Help: return print(horolan::helpText());
    case horolan::EarlyAnswer::Kind::Version: return print(horolan::versionText());
    case horolan::EarlyAnswer::Kind::UsageError:
        print(horolan::usageErrorText(early.unknown), stderr);
        return UsageErrorStatus;
    case horolan::EarlyAnswer::Kind::None: break;
    }

    refuseSessionBusAutolaunch();
    const std::vector<const char *> qtDefaults = setQtDefaultsUnlessChosen();
    HorolanApplication app(argc, argv);
    for (const char *name : qtDefaults)
        qunsetenv(name);
    StartupEnvironment env = StartupEnvironment::fromProcess(app.arguments().mid(1));
    env.watchSleep = true;

    // Signals and the session's quit end the loop; the rest of main then
    // runs the destroy path like any other end.
    SignalBridge ends;
    QObject::connect(&ends, &SignalBridge::terminationRequested, &app, [] { QCoreApplication::exit(0); });

    Program program(env);
    if (program.isSecondInstance())
        return 0;

    program.startInLoop();
    int result = 0;
    {
        // A lost display ends the process from inside the loop with exit().
        const FinalTickAtExit lostDisplay([&program] { program.session().end(); });
        result = app.exec();
    }
    program.end();
    return result;
}
