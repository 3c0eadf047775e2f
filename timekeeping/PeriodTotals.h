#pragma once

#include "timekeeping/IniStore.h"
#include "timekeeping/RegionalFormat.h"

#include <optional>

namespace horolan {

struct PeriodTotals {
    double monthHours = 0;
    double totalHours = 0;
};

// The sums of the stored days from "startdata" to "stopdata": of the stop
// date's month and of the whole range, each month summed in date order and
// the month sums added into the total. nullopt when a date of [init] is not
// a date in the given format.
std::optional<PeriodTotals> loadTotals(const IniStore &dataFile, const RegionalFormat &format,
                                       int referenceYear = QDate::currentDate().year());

} // namespace horolan
