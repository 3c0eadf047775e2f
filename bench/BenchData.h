#pragma once

#include "timekeeping/RegionalFormat.h"

#include <QDate>
#include <QString>
#include <QTemporaryDir>

#include <map>

namespace horolan::bench {

// The day every generated file ends on, and the format its keys are written in.
inline QDate lastDay()
{
    return QDate(2026, 3, 15);
}
inline const RegionalFormat &benchFormat()
{
    static const RegionalFormat format = RegionalFormat::fromPattern("dd.MM.yyyy", u',');
    return format;
}

// Data files of whole years of daily entries, as the program writes them:
// [init] with the two dates and the options, then one [data] key per day in
// date order. Made once per size in a temporary folder; copies on request, so
// that benchmarks which write do not disturb the others.
class DataFiles {
public:
    static DataFiles &instance();

    // A pristine file of the given years; shared, never to be written.
    QString years(int count);
    // A private copy of it under a new name.
    QString copyOf(int count, const QString &name);
    // Only the two dates of [init]: the whole supported calendar, no day stored.
    QString pathologicalRange();

    QString folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    std::map<int, QString> files_;
};

QDate firstDayOf(int years);

// A data file of size bytes whose names a case fold by bit 5 could not tell
// apart ('@' and '`', '[' and '{', '^' and '~', a letter and its capital):
// [init] with initLines and such keys, then sections of such names, then
// [data] of such keys, a few of them the same name in other capitals.
QByteArray collidingNamesFile(const QByteArray &initLines, qsizetype size);

} // namespace horolan::bench
