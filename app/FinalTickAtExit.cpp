/*
 * One action waits behind a file-wide pointer: the exit handler takes and runs it, the destructor
 * drops it.
 */
#include "app/FinalTickAtExit.h"

#include <cstdlib>
#include <utility>

namespace {

std::function<void()> *installed = nullptr;
bool inExitHandler = false;

void runAtExit()
{
    if (!installed)
        return;
    std::function<void()> action = std::move(*installed);
    installed = nullptr;
    inExitHandler = true;
    action();
}

} // namespace

FinalTickAtExit::FinalTickAtExit(std::function<void()> action)
{
    // An atexit registration cannot be withdrawn, so there is one per process, and the handler
    // copes with null.
    static const bool registered = (std::atexit(runAtExit), true);
    (void)registered;
    delete installed;
    installed = new std::function<void()>(std::move(action));
}

FinalTickAtExit::~FinalTickAtExit()
{
    delete installed;
    installed = nullptr;
}

bool FinalTickAtExit::running()
{
    return inExitHandler;
}
