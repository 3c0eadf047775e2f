#pragma once

#include "shell/CostCalculation.h"

// What the main window asks of the counting session behind it; its commands
// forward here. The session tells what to show through its own signals.
class CountingSession {
public:
    virtual ~CountingSession() = default;

    virtual void refresh() = 0;
    // Starts the data file anew with today's entry, and ticks.
    virtual void deleteAllData() = 0;

    // The tallies the cost calculator multiplies.
    virtual double hours(horolan::CostPeriod period) const = 0;
};
