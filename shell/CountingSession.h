#pragma once

#include "shell/CostCalculation.h"

// What the main window asks of the counting session behind it; its commands
// forward here. The session tells what to show through its own signals.
class CountingSession {
public:
    virtual ~CountingSession() = default;

    // The start sequence's first tick, unless the start failed.
    virtual void startCounting() = 0;
    virtual bool dataFileFailed() const = 0;
    // The start sequence's end: a fatal start error is reported and ends the
    // program.
    virtual void endStartSequence() = 0;

    virtual void refresh() = 0;
    // Starts the data file anew with today's entry, and ticks.
    virtual void deleteAllData() = 0;
    // After a confirmed exit whose save went through: the final tick
    // (a failure is shown), and the event loop ends.
    virtual void endByExit() = 0;
    // The final tick and the choices' save at any other end; releases the
    // data file and the locks.
    virtual void end() = 0;

    // The tallies the cost calculator multiplies.
    virtual double hours(horolan::CostPeriod period) const = 0;
};
