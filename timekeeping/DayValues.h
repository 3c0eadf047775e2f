#pragma once

#include "timekeeping/IniStore.h"
#include "timekeeping/RegionalFormat.h"

#include <QDate>

#include <vector>

namespace horolan {

// The stored days of section [data], in date order. Only keys that are the
// date text the writer forms for their date count: a lookup by formed key can
// find nothing else. Values that are not numbers count as 0.
class DayValues {
public:
    struct Day {
        qint64 julianDay;
        double hours;
    };

    static DayValues fromDocument(const IniDocument &document, const RegionalFormat &format,
                                  int referenceYear = QDate::currentDate().year());

    const std::vector<Day> &days() const { return days_; }
    // The stored days from first to last, both included.
    std::pair<const Day *, const Day *> between(const QDate &first, const QDate &last) const;
    double hoursOn(const QDate &date) const;

private:
    std::vector<Day> days_;
};

} // namespace horolan
