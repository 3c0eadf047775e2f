/*
 * Reads the typed rate and words the resulting cost.
 */
#include "shell/CostCalculation.h"

#include <stdexcept>

namespace horolan {

double parseRate(const QString &text, const RegionalFormat &format)
{
    // An empty optional means the text was no number, so it falls through to the throw.
    if (const std::optional<double> rate = parseNumber(text, format))
        return *rate;
    throw std::runtime_error((u'\'' + text + QStringLiteral("' is not a valid floating point value")).toStdString());
}

QString costResultText(double rate, double hours, CostPeriod period, const RegionalFormat &format)
{
    // Indexed by CostPeriod, so the order must match the enum: ThisMonth is 1, " this month".
    static const QString suffixes[] = {QStringLiteral(" today"), QStringLiteral(" this month"),
                                       QStringLiteral(" total")};
    return hoursText(rate * hours, format) + suffixes[int(period)];
}

} // namespace horolan
