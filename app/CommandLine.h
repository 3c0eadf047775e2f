#pragma once

#include <string_view>

namespace horolan {

// What the command line asks for before the program starts at all.
enum class EarlyAnswer { None, Help, Version };

// Looks at the raw arguments (argv without the program name), before Qt or
// the start-up sees them: --help or -h anywhere wins over --version or -V;
// nothing after "--" counts. Any other argument keeps its meaning.
EarlyAnswer earlyAnswer(int argc, const char *const *argv);

std::string_view helpText();
std::string_view versionText();

} // namespace horolan
