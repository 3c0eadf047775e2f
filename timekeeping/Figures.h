#pragma once

#include <QString>

namespace horolan {

// The four figures as the main window and the tray hint show them.
struct Figures {
    QString sinceRestart;
    QString today;
    QString thisMonth;
    QString total;
    // The tallies behind today's, this month's and the total figure.
    double todayHours = 0;
    double monthHours = 0;
    double totalHours = 0;
    QString limitLeft; // "2:14 left today"; empty without a limit

    // Three lines: the name, today's figure, the total figure; and the time
    // left of a limit when one is set.
    QString trayHint() const;
};

} // namespace horolan
