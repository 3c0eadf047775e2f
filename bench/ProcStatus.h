#pragma once

#include <fstream>
#include <string>

namespace horolan::bench {

// A figure of the kernel's about this process, in KiB: a line "key: value" of
// a file like /proc/self/status or /proc/self/smaps_rollup; -1 when missing.
inline long procKib(const char *file, const char *key)
{
    std::ifstream in(file);
    std::string line;
    const std::string prefix = std::string(key) + ':';
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return -1;
}

inline long statusKib(const char *key)
{
    return procKib("/proc/self/status", key);
}

} // namespace horolan::bench
