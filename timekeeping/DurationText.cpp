/*
 * Turns hours into text in two steps: truncation to whole seconds, which can fail, then division
 * into days, hours, minutes and seconds. Hours that do not fit end as an empty text, not as a
 * wrong duration.
 */
#include "timekeeping/DurationText.h"

#include <cmath>

namespace horolan {

namespace {

// Below 10, a "0" goes in front, also in front of a minus sign.
QString twoDigits(std::int32_t value)
{
    return value / 10 >= 1 ? QString::number(value) : QStringLiteral("0") + QString::number(value);
}

} // namespace

QString durationText(std::int32_t seconds)
{
    // For 90061 the remainder runs 90061, 3661, 61 and the text is "01d 01:01:01".
    std::int32_t n = seconds;
    const std::int32_t days = n / 86400;
    n -= days * 86400;
    const std::int32_t hours = n / 3600;
    n -= hours * 3600;
    const std::int32_t minutes = n / 60;
    const std::int32_t secs = n - minutes * 60;

    QString text;
    if (days / 10 >= 1)
        text = QString::number(days) + QStringLiteral("d ");
    else if (days != 0)
        text = QStringLiteral("0") + QString::number(days) + QStringLiteral("d ");
    return text + twoDigits(hours) + u':' + twoDigits(minutes) + u':' + twoDigits(secs);
}

std::optional<std::int32_t> wholeSeconds(double hours)
{
    const double seconds = std::trunc(hours * 3600.0);
    // Tested before the cast, since converting a double outside the integer's range is undefined.
    if (!std::isfinite(seconds) || seconds > 2147483647.0 || seconds < -2147483648.0)
        return std::nullopt;
    return std::int32_t(seconds);
}

QString durationTextOfHours(double hours)
{
    const auto seconds = wholeSeconds(hours);
    return seconds ? durationText(*seconds) : QString();
}

} // namespace horolan
