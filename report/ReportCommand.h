#pragma once

#include "timekeeping/RegionalFormat.h"

#include <QString>
#include <QStringList>

namespace horolan::report {

// Exit statuses of the command.
enum ExitStatus { Ok = 0, BadFile = 1, BadUsage = 2 };

// What the command takes from its process.
struct Environment {
    RegionalFormat locale; // the user's: files are read in it unless told otherwise, texts shown in it
    QString defaultFile;   // the user's own data file
    int terminalWidth = 80;
    bool unicodeOutput = true; // false: the locale's character set has no block characters
    int referenceYear = 2026;  // completes two-digit years
};

// Runs horolan-report with the arguments after the program name, writing to
// standard output and error; returns the exit status.
int runReport(const QStringList &arguments, const Environment &environment);

} // namespace horolan::report
