// The reading of [data] that the totals and the statistics walk share.
#include "timekeeping/DayValues.h"

#include <gtest/gtest.h>

using namespace horolan;

namespace {

const RegionalFormat dotted = RegionalFormat::fromPattern(QStringLiteral("dd.MM.yyyy"));
const RegionalFormat iso = RegionalFormat::fromPattern(QStringLiteral("yyyy-MM-dd"));

} // namespace

// Digit runs of any length are no field of a date, and reading one never
// overflows (a run under UBSan shows it).
TEST(DateOfKey, LongDigitRunsAreNoDate)
{
    for (const char *key : {"5555555556", "9999999999", "05.03.20050", "2147483648.1.1", "1.2147483648.2005",
                            "99999999999999999999", "0000000001", "01.03.99999"}) {
        EXPECT_FALSE(dateOfKey(key, dotted, 2026)) << key;
        EXPECT_FALSE(dateOfKey(key, iso, 2026)) << key;
    }
    const auto date = dateOfKey("05.03.2005", dotted, 2026);
    ASSERT_TRUE(date);
    EXPECT_EQ(date->julianDay, QDate(2005, 3, 5).toJulianDay());
}

TEST(HoursOfValue, EitherDecimalSeparatorReadsAlike)
{
    const RegionalFormat comma = RegionalFormat::fromPattern(QStringLiteral("dd.MM.yyyy"), u',');
    const struct {
        const char *raw;
        double hours;
    } cases[] = {{"3.5", 3.5},       {"3,5", 3.5}, {" 0,016 ", 0.016},
                 {"\"2,25\"", 2.25}, {"7", 7},     {"1,5e1", 15},
                 {"1.000,5", 0},     {"x", 0},     {"", 0}};
    for (const RegionalFormat &format : {dotted, comma})
        for (const auto &c : cases)
            EXPECT_EQ(hoursOfValue(c.raw, format), c.hours) << c.raw;
}
