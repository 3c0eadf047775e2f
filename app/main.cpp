#include "app/FinalTickAtExit.h"
#include "app/HorolanApplication.h"
#include "app/SignalBridge.h"
#include "app/StartupEnvironment.h"
#include "shell/TForm1.h"
#include "shell/TFormAbout.h"
#include "settings/TFormOptions.h"
#include "shell/TFormSplash.h"
#include "statistics/TFormStatistics.h"

#include <memory>

int main(int argc, char **argv)
{
    HorolanApplication app(argc, argv);
    const StartupEnvironment env = StartupEnvironment::fromProcess(app.arguments().mid(1));

    // Signals and the session's quit end the loop; the rest of main then
    // runs the destroy path like any other end.
    SignalBridge ends;
    QObject::connect(&ends, &SignalBridge::terminationRequested, &app, [] { QCoreApplication::exit(0); });

    Forms forms;
    auto form1 = std::make_unique<TForm1>(forms, env);
    if (form1->IsSecondInstance)
        return 0;
    auto statistics = std::make_unique<TFormStatistics>(forms);
    auto about = std::make_unique<TFormAbout>(forms);
    auto splash = std::make_unique<TFormSplash>(forms);
    auto options = std::make_unique<TFormOptions>(forms);

    int result = 0;
    {
        // A lost display ends the process from inside the loop with exit().
        const FinalTickAtExit lostDisplay([&form1] { form1->FormDestroy(); });
        result = app.exec();
    }

    // The main window goes last: its destroy handler books the final tick.
    options.reset();
    splash.reset();
    about.reset();
    statistics.reset();
    forms = Forms{form1.get()};
    form1->FormDestroy();
    return result;
}
