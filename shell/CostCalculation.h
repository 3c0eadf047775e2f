#pragma once

#include "timekeeping/RegionalFormat.h"

#include <QString>

namespace horolan {

enum class CostPeriod { Today, ThisMonth, Total };

// The hourly rate as typed, in the format's decimal notation. Anything else
// throws std::runtime_error "'<text>' is not a valid floating point value".
double parseRate(const QString &text, const RegionalFormat &format);

// rate x hours in the general number form, followed by the period's suffix.
QString costResultText(double rate, double hours, CostPeriod period, const RegionalFormat &format);

} // namespace horolan
