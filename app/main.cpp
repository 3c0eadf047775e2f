#include "app/CommandLine.h"
#include "app/FinalTickAtExit.h"
#include "app/HorolanApplication.h"
#include "app/Program.h"
#include "app/SignalBridge.h"
#include "app/StartupEnvironment.h"
#include "app/Session.h"
#include "shell/TForm1.h"

#include <cstdio>

namespace {

int print(std::string_view text)
{
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return std::fflush(stdout) == 0 && written ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Before the application object: no display, no data file, no lock, no autostart entry.
    switch (horolan::earlyAnswer(argc, argv)) {
    case horolan::EarlyAnswer::Help: return print(horolan::helpText());
    case horolan::EarlyAnswer::Version: return print(horolan::versionText());
    case horolan::EarlyAnswer::None: break;
    }

    HorolanApplication app(argc, argv);
    StartupEnvironment env = StartupEnvironment::fromProcess(app.arguments().mid(1));
    env.watchSleep = true;

    // Signals and the session's quit end the loop; the rest of main then
    // runs the destroy path like any other end.
    SignalBridge ends;
    QObject::connect(&ends, &SignalBridge::terminationRequested, &app, [] { QCoreApplication::exit(0); });

    Program program(env);
    if (program.isSecondInstance())
        return 0;

    program.mainWindow().startSequenceInLoop();
    int result = 0;
    {
        // A lost display ends the process from inside the loop with exit().
        const FinalTickAtExit lostDisplay([&program] { program.session().end(); });
        result = app.exec();
    }
    program.end();
    return result;
}
