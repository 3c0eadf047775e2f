#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace horolan {

// Whole seconds as hh:mm:ss, with a day count and "d " in front from one day on.
QString durationText(std::int32_t seconds);

// Hours to whole seconds, truncated toward zero; nullopt when the seconds do
// not fit the 32-bit argument of DurationText (or the hours are not finite).
std::optional<std::int32_t> wholeSeconds(double hours);

// DurationText of hours, or the empty text when they cannot be converted.
QString durationTextOfHours(double hours);

} // namespace horolan
