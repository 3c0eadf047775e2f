#pragma once

#include <functional>

// Runs one action when the process ends through exit() while the action is
// installed. Qt's X11 plugin calls exit() when the display connection is
// lost; without this hook the time since the last tick would be lost with it.
class FinalTickAtExit {
public:
    explicit FinalTickAtExit(std::function<void()> action);
    ~FinalTickAtExit();
    FinalTickAtExit(const FinalTickAtExit &) = delete;
    FinalTickAtExit &operator=(const FinalTickAtExit &) = delete;

    // True while the action runs from exit().
    static bool running();
};
