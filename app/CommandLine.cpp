/*
 * Decides from the raw arguments whether the program has only a text to print, and holds those
 * texts. One pass over argv tells plain words, the program's own options, Qt's options and unknown
 * ones apart; the tables say when to step over a value, so that it is not judged as an option. The
 * unknown option in the answer is a view into argv, whose strings must stay alive until
 * usageErrorText has copied it.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace horolan {

namespace {

struct QtOption {
    std::string_view name;
    bool takesValue;
};

// What QGuiApplication, QApplication and the X11 plugin take from the command
// line themselves, as "-name" or "--name"; a session manager restarts the
// program with "-session".
constexpr QtOption QtOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"geometry", true},
    {"qwindowicon", true},
    {"icon", true},
    {"qwindowtitle", true},
    {"title", true},
    {"session", true},
    {"style", true},
    {"stylesheet", true},
    {"display", true},
    {"name", true},
    {"visual", true},
    {"reverse", false},
    {"widgetcount", false},
    {"testability", false},
    {"nograb", false},
    {"dograb", false},
};
// The value sits in the same argument here, so -style=fusion takes no further one, while -style
// fusion takes one. -platform=xcb matches neither table and counts as unknown.
constexpr std::string_view QtOptionsWithEquals[] = {"style=", "stylesheet=", "qmljsdebugger="};

// How many of the arguments after it a Qt option takes: none or one; no
// answer for an argument that is not one.
std::optional<int> qtOptionValues(std::string_view argument)
{
    // The argument must start with "-", which the caller has checked. A bare "-" leaves an empty
    // name, which matches nothing and ends as a usage error.
    const std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
    if (std::any_of(std::begin(QtOptionsWithEquals), std::end(QtOptionsWithEquals),
                    [name](std::string_view prefix) { return name.starts_with(prefix); }))
        return 0;
    const auto found = std::find_if(std::begin(QtOptions), std::end(QtOptions),
                                    [name](const QtOption &option) { return option.name == name; });
    if (found == std::end(QtOptions))
        return std::nullopt;
    return found->takesValue ? 1 : 0;
}

} // namespace

EarlyAnswer earlyAnswer(int argc, const char *const *argv)
{
    EarlyAnswer answer;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--")
            break;
        // Returns at once and so overrides whatever was noted earlier; the other answers have to
        // wait for the end of the loop.
        if (argument == "--help" || argument == "-h")
            return {EarlyAnswer::Kind::Help, {}};
        // After the first unknown option the loop goes on only to look for help, so a later one
        // does not replace it.
        if (!argument.starts_with('-') || answer.kind == EarlyAnswer::Kind::UsageError)
            continue;
        // Only noted, as a later unknown option must still replace it: -V --bad ends as a usage
        // error.
        if (argument == "--version" || argument == "-V")
            answer.kind = EarlyAnswer::Kind::Version;
        else if (const std::optional<int> values = qtOptionValues(argument))
            i += *values; // whatever the value is, Qt takes it
        else
            answer = {EarlyAnswer::Kind::UsageError, argument};
    }
    return answer;
}

std::string_view helpText()
{
    return "Usage: horolan [hide]\n"
           "Records how long the computer is in use, day by day: since the system started,\n"
           "today, this month and in total. Lives in the notification area.\n"
           "\n"
           "Without arguments the main window opens. With any word (the logon start passes\n"
           "hide) the program starts hidden in the notification area, and the splash strip\n"
           "shows when its option is on. A second start brings the running one's main\n"
           "window up and ends.\n"
           "\n"
           "  -h, --help     show this help and end\n"
           "  -V, --version  show the version and end\n"
           "\n"
           "Qt's own options (such as -platform) are taken by Qt; any other argument that\n"
           "starts with - is an error. Arguments after -- are words.\n"
           "\n"
           "The data file is USER.ini beside the program for a copy in a folder of its own,\n"
           "or $XDG_DATA_HOME/horolan/USER.ini (default ~/.local/share/horolan) for an\n"
           "installed program. See horolan(1) and horolan-report(1).\n";
}

std::string usageErrorText(std::string_view unknown)
{
    return "horolan: unknown option " + std::string(unknown) + "; try horolan --help\n";
}

std::string_view versionText()
{
    // The macro must be a string literal: the compiler joins the pieces into one, so the view
    // stays valid for the whole run.
    return "horolan " HOROLAN_VERSION "\n";
}

} // namespace horolan
