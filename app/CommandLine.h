#pragma once

#include <string>
#include <string_view>

namespace horolan {

// What the command line asks for before the program starts at all.
struct EarlyAnswer {
    enum class Kind { None, Help, Version, UsageError };
    Kind kind = Kind::None;
    std::string_view unknown; // UsageError: the first option that is neither ours nor Qt's
};

// Looks at the raw arguments (argv without the program name), before Qt or
// the start-up sees them: --help or -h anywhere wins over an unknown option,
// which wins over --version or -V; nothing after "--" counts. An argument that
// starts with "-" is one of those or one Qt takes itself; any other word keeps
// its meaning (the logon start passes "hide").
EarlyAnswer earlyAnswer(int argc, const char *const *argv);

std::string_view helpText();
std::string_view versionText();
// The one line a usage error writes to stderr.
std::string usageErrorText(std::string_view unknown);

} // namespace horolan
