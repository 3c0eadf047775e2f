/*
 * Scans the raw argument array for a wish for help or version, and holds the text for each.
 * Nothing is printed here: the scan returns a value, and the texts are views of string literals,
 * valid for the whole run.
 */
#include "app/CommandLine.h"

#include <string_view>

namespace horolan {

EarlyAnswer earlyAnswer(int argc, const char *const *argv)
{
    EarlyAnswer answer = EarlyAnswer::None;
    // Entry 0 is the program name, so an argc of 0 or 1 gives None.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--")
            break;
        if (argument == "--help" || argument == "-h")
            return EarlyAnswer::Help;
        // No return here, because a later --help must still win: -V --help gives Help, while -V --
        // --help stops at the dashes and gives Version.
        if (argument == "--version" || argument == "-V")
            answer = EarlyAnswer::Version;
    }
    return answer;
}

std::string_view helpText()
{
    return "Usage: horolan [hide]\n"
           "Records how long the computer is in use, day by day: since the system started,\n"
           "today, this month and in total. Lives in the notification area.\n"
           "\n"
           "Without arguments the main window opens. With any argument (the logon start\n"
           "passes hide) the program starts hidden in the notification area, and the splash\n"
           "strip shows when its option is on. A second start brings the running one's\n"
           "main window up and ends.\n"
           "\n"
           "  -h, --help     show this help and end\n"
           "  -V, --version  show the version and end\n"
           "\n"
           "The data file is USER.ini beside the program for a copy in a folder of its own,\n"
           "or $XDG_DATA_HOME/horolan/USER.ini (default ~/.local/share/horolan) for an\n"
           "installed program. See horolan(1) and horolan-report(1).\n";
}

std::string_view versionText()
{
    return "horolan " HOROLAN_VERSION "\n";
}

} // namespace horolan
