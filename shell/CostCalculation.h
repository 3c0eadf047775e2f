#pragma once

#include "timekeeping/RegionalFormat.h"

#include <QString>

#include <optional>

class QFontMetrics;

namespace horolan {

enum class CostPeriod { Today, ThisMonth, Total };

// The hourly rate as typed, in the format's decimal notation; none for
// anything else.
std::optional<double> parseRate(const QString &text, const RegionalFormat &format);
// What the user is told of a typed rate that is no number.
QString notARateText(const QString &text);

// rate x hours in the general number form, followed by the period's suffix.
QString costResultText(double rate, double hours, CostPeriod period, const RegionalFormat &format);

// A result as shown in width pixels: the period's word and the exponent stay
// whole, the last digits give way to an ellipsis; an amount whose whole
// figures do not fit is shown by its exponent, never by fewer figures.
QString elidedCostResult(const QString &result, QChar decimalSeparator, const QFontMetrics &metrics, int width);

} // namespace horolan
