#pragma once

#include "timekeeping/RegionalFormat.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <variant>
#include <vector>

namespace horolan::report {

struct StoredDay {
    qint64 julianDay;
    double hours;
};

// Entries of [data] that are not counted, with the first of them.
struct SkippedKeys {
    int count = 0;
    int firstLine = 0; // 1-based
    QString firstKey;
    void add(int line, const QString &key);
};

// What one data file holds for a report.
struct FileDays {
    QString path;                // as given
    QDate start, stop;           // "startdata" and "stopdata", or the days' own; no day when stop < start
    std::vector<StoredDay> days; // the stored days from start to stop
    SkippedKeys otherFormat;     // keys that are not the date text of a day in the format
    SkippedKeys outsideRange;    // days before start or after stop
    SkippedKeys repeatedDay;     // a second text of a day already counted (05.03.2005 after 5.3.2005)
};

// One line: "path: reason" or "path:line: reason".
struct ReadFailure {
    QString message;
};

using ReadResult = std::variant<FileDays, ReadFailure>;

// The days of a file's content. A key counts when it is the date text of its
// date in the format; where the format writes a day or month without a
// leading zero, also when that field has one, unless the day has its text
// without the zero too. A date of use that is missing (the file of "Delete
// All Data", a file cut short) is the earliest or latest day stored. Fails on
// a file with neither [init] nor [data], one without dates and days, a date
// that is not in the format, and a day in the range whose hours are not a
// number, are negative or more than a day's duration can hold. A two-digit
// year is completed within fifty years of referenceYear.
ReadResult daysOfContent(const QString &path, QByteArray content, const RegionalFormat &format,
                         int referenceYear = QDate::currentDate().year());

// The same for a file on disk, opened read-only, its name the bytes of the
// argument (see argumentText); only a regular file is read, and none larger
// than the program reads. "-" reads standard input.
ReadResult readDataFile(const QString &path, const RegionalFormat &format,
                        int referenceYear = QDate::currentDate().year());

// The format as a pattern, e.g. "dd.MM.yyyy", for messages.
QString patternOf(const RegionalFormat &format);

} // namespace horolan::report
