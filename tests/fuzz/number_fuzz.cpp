// Reads numbers in either decimal notation and writes any double back as
// hours text; what is written reads back, a stored value reads alike under
// "." and ",", and no conversion overflows.
#include "timekeeping/DurationText.h"
#include "FuzzSupport.h"
#include "timekeeping/RegionalFormat.h"
#include "timekeeping/TimeKeeping.h"

#include <cmath>
#include <cstring>

using namespace horolan;
using horolan::fuzz::check;

namespace {

// The general number form keeps 15 significant digits.
bool close(double a, double b)
{
    // Rounding to 15 digits is off by at most 5e-15 of the value, half of this bound. The bound is
    // relative, so zero matches only zero.
    return std::fabs(a - b) <= std::fabs(b) * 1e-14;
}

// Takes one value through text and back. Non-finite values must give text that doesn't parse;
// finite ones must come back close, and then form the very same text again.
void checkWrittenReadsBack(double value, const RegionalFormat &format)
{
    const QString text = hoursText(value, format);
    check(!text.isEmpty() && text.size() <= 32, "hours text is short");
    check(!text.contains(format.decimalSeparator == u'.' ? u',' : u'.'), "only the regional decimal separator");
    const auto back = parseNumber(text, format);
    if (!std::isfinite(value)) {
        check(!back, "inf and nan texts do not read as numbers");
        return;
    }
    // Within the last rounding step below the largest double, 15 digits round past it.
    if (!back) {
        // The largest double, about 1.79769313486231571e308, becomes 1.79769313486232e308 at 15
        // digits, which is beyond the range. Only values this near the limit may fail to read
        // back.
        check(std::fabs(value) > 1.7976931348623e308, "hours text reads back");
        return;
    }
    check(close(*back, value), "hours text reads back to the value");
    check(hoursText(*back, format) == text, "hours text is stable once read back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input in(data, size);
    RegionalFormat format;
    static const QChar separators[] = {u'.', u',', u'\u066b'};
    format.decimalSeparator = separators[in.byte() % 3];
    std::uint64_t bits = std::uint64_t(in.number(4)) << 32 | in.number(4);
    double value;
    // Copies the bits without converting them, so the input can reach infinities, NaNs, subnormals
    // and negative zero as well as ordinary tallies.
    std::memcpy(&value, &bits, sizeof value);
    const QString text = QString::fromUtf8(in.rest());

    checkWrittenReadsBack(value, format);
    // The text is dropped: the call only has to get through any double, however large or
    // non-finite.
    durationTextOfHours(value);
    if (std::isfinite(value)) {
        const double stored = storedHours(value);
        check(std::isfinite(stored), "a stored tally stays finite");
        // The cut goes toward zero: 2.7189 may be stored as 2.718, which is 0.0009 less, but not
        // as 2.719. The 1e-15 terms allow for the rounding of large doubles, whose neighbours lie
        // further apart than a thousandth.
        check(std::fabs(stored) <= std::fabs(value) * (1 + 1e-15)
                  && std::fabs(value - stored) < 0.001 + std::fabs(value) * 1e-15,
              "a stored tally is the tally cut to three decimals");
    }

    if (const auto parsed = parseNumber(text, format)) {
        check(std::isfinite(*parsed), "a read number is finite");
        checkWrittenReadsBack(*parsed, format);
        durationTextOfHours(*parsed);
    }
    const auto stored = parseStoredNumber(text, format);
    // Compares the optionals themselves, so a number that parseNumber takes and parseStoredNumber
    // refuses fails too. The reverse is allowed.
    if (const auto typed = parseNumber(text, format))
        check(stored == typed, "a number in the region's notation is a stored value of the same number");
    if (stored) {
        check(std::isfinite(*stored), "a stored value is finite");
        QString swapped = text;
        // Both signs are exchanged in one pass, so "1.5,2" becomes "1,5.2". Two replacements in a
        // row would turn the first sign back.
        for (QChar &c : swapped)
            c = c == u'.' ? u',' : c == u',' ? u'.' : c;
        check(parseStoredNumber(swapped, format) == stored, "a stored value reads alike under either separator");
    }
    if (const auto integer = parseInteger(text))
        check(*integer >= INT32_MIN && *integer <= INT32_MAX, "integers are 32-bit");
    return 0;
}
