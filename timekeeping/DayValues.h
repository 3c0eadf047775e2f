#pragma once

#include "timekeeping/IniStore.h"
#include "timekeeping/RegionalFormat.h"

#include <QDate>

#include <functional>
#include <vector>

namespace horolan {

// One stored day of section [data].
struct StoredDay {
    qint64 julianDay;
    double hours;
};

// Calls visit(StoredDay) for each day of section [data] in file order. Only
// keys that are the date text the writer forms for their date count: a lookup
// by formed key can find nothing else. Values that are not numbers count as 0.
void forEachStoredDay(const IniDocument &document, const RegionalFormat &format, int referenceYear,
                      const std::function<void(const StoredDay &)> &visit);

// The stored days from first to last (both included), in date order.
std::vector<StoredDay> storedDaysBetween(const IniDocument &document, const RegionalFormat &format,
                                         int referenceYear, const QDate &first, const QDate &last);

} // namespace horolan
