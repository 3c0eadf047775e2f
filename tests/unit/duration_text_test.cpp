/*
 * Checks the day, hour, minute and second text of a duration against fixed strings, from whole
 * seconds and from fractional hours.
 */
#include "timekeeping/DurationText.h"

#include <gtest/gtest.h>

using horolan::durationText;

TEST(DurationText, MatchesTheTableIncludingNegativeValues)
{
    // Division toward zero leaves the sign on each part: -90061 is -1 day, -1 hour, -1 minute and
    // -1 second, each padded to "0-1".
    const std::pair<std::int32_t, const char *> cases[] = {
        {0, "00:00:00"},
        {59, "00:00:59"},
        {3661, "01:01:01"},
        {36000, "10:00:00"},
        {86399, "23:59:59"},
        {86400, "01d 00:00:00"},
        {90061, "01d 01:01:01"},
        {863999, "09d 23:59:59"},
        {864000, "10d 00:00:00"},
        {8640000, "100d 00:00:00"},
        {2147483647, "24855d 03:14:07"},
        {-1, "00:00:0-1"},
        {-3600, "0-1:00:00"},
        {-90061, "0-1d 0-1:0-1:0-1"},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(durationText(seconds).toStdString(), text) << seconds;
}

TEST(DurationText, HoursAreTruncatedTowardZeroAndOutOfRangeGivesEmptyText)
{
    EXPECT_EQ(horolan::durationTextOfHours(2.5), "02:30:00");
    // 0.999 s is cut to 0 here; below, -0.0005 h is -1.8 s and becomes -1.
    EXPECT_EQ(horolan::durationTextOfHours(1.0 / 3600 * 0.999), "00:00:00");
    EXPECT_EQ(horolan::durationTextOfHours(-0.0005), "00:00:0-1");
    EXPECT_EQ(horolan::durationTextOfHours(1e308), "");
    EXPECT_EQ(horolan::durationTextOfHours(std::nan("")), "");
}
