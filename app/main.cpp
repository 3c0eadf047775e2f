#include "app/FinalTickAtExit.h"
#include "app/HorolanApplication.h"
#include "app/Program.h"
#include "app/SignalBridge.h"
#include "app/StartupEnvironment.h"
#include "shell/TForm1.h"

int main(int argc, char **argv)
{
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

    int result = 0;
    {
        // A lost display ends the process from inside the loop with exit().
        const FinalTickAtExit lostDisplay([&program] { program.mainWindow().FormDestroy(); });
        result = app.exec();
    }
    program.end();
    return result;
}
