#pragma once

#include "timekeeping/IniDocument.h"
#include "timekeeping/RegionalFormat.h"

#include <QDate>

#include <optional>
#include <vector>

namespace horolan {

// One stored day of section [data].
struct StoredDay {
    qint64 julianDay;
    double hours;
};

// Days of the proleptic Gregorian calendar as QDate counts them, without a
// calendar object: the walk over a million days converts each one.
qint64 julianDayOf(int year, int month, int day);
// year * 12 + month - 1 of a Julian day.
int monthIndexOf(qint64 julianDay);

// The date of a key of [data], when the key is the date text the writer forms
// for that date (nullopt otherwise): a lookup by formed key finds nothing else.
struct KeyDate {
    qint64 julianDay;
    int monthIndex; // year * 12 + month - 1
};
std::optional<KeyDate> dateOfKey(QByteArrayView key, const RegionalFormat &format, int referenceYear);
// The hours of a raw value; text that is not a number counts as 0.
double hoursOfValue(QByteArrayView raw, const RegionalFormat &format);

// Calls visit(StoredDay, monthIndex) for each day of section [data], in file order.
template <typename Visit>
void forEachStoredDay(const IniDocument &document, const RegionalFormat &format, int referenceYear, Visit &&visit)
{
    document.forEachEntry(QStringLiteral("data"), [&](const IniDocument::RawEntry &entry) {
        if (const auto date = dateOfKey(entry.key, format, referenceYear))
            visit(StoredDay{date->julianDay, hoursOfValue(entry.value, format)}, date->monthIndex);
    });
}

// The stored days from first to last (both included), in date order.
std::vector<StoredDay> storedDaysBetween(const IniDocument &document, const RegionalFormat &format, int referenceYear,
                                         const QDate &first, const QDate &last);

} // namespace horolan
