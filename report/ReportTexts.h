#pragma once

#include "timekeeping/RegionalFormat.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace horolan::report {

// DurationText of hours, also beyond the 24855 days that its 32-bit seconds
// hold (a merged history of decades can pass them); empty when not finite.
QString durationOfHours(double hours);

// How a text output shows hours: the duration text, or the hours text in the
// given format.
struct HourStyle {
    bool decimal = false;
    RegionalFormat format;
    QString of(double hours) const;
};

// The hours text with a point, for CSV and JSON; empty when not finite.
QString pointNumber(double value);

// The product the cost calculator shows for rate x hours, without its suffix.
QString costText(double rate, double hours, const RegionalFormat &format);

// The column or field name of each file: its file name, or the path as given
// when two names would be the same or take a fixed field's name. nullopt when
// even the paths clash.
std::optional<QStringList> fileColumnNames(const QStringList &paths);

} // namespace horolan::report
