#pragma once

#include "app/LimitReminders.h"

#include <QDate>

namespace horolan {
class DayClock;
class TimeKeeping;
} // namespace horolan

// The use the limits count, from the counting core: today's figure with what
// the next tick would book, and the week's days before today from the data
// file, read once a day (and again after a refresh).
class LimitUse {
public:
    LimitUse(const horolan::TimeKeeping &timeKeeping, const horolan::DayClock &days)
        : timeKeeping_(timeKeeping), days_(days)
    {}
    LimitReminders::Use now();
    // The data file changed under the figures (a refresh, "Delete All Data").
    void forgetWeek() { weekOf_ = QDate(); }

private:
    const horolan::TimeKeeping &timeKeeping_;
    const horolan::DayClock &days_;
    QDate weekOf_; // the day the days before it were read for
    qint64 weekBeforeMs_ = 0;
};
