/*
 * Pins how dates and numbers turn into text and back under a regional format. Each test builds its
 * formats from a pattern and a decimal separator, then compares the written text, or the value
 * read, with a table. Reading is checked in both directions: accepted text must give the exact
 * value, and malformed text must give an empty result, not a default. Typed numbers, stored
 * numbers and integers have separate readers with different tolerance, so a change to one must not
 * loosen another.
 */
#include "timekeeping/RegionalFormat.h"

#include <gtest/gtest.h>

using namespace horolan;

namespace {
// The date tests leave the separator at its default; the number tests pass it, since it decides
// what they expect.
RegionalFormat fmt(const char *pattern, QChar decimal = u'.')
{
    return RegionalFormat::fromPattern(QString::fromLatin1(pattern), decimal);
}
} // namespace

TEST(DateText, FormsTheKeyInEachFormat)
{
    const QDate date(2005, 3, 5);
    // The one 5 March under five patterns shows field order, padding and the two-digit year
    // separately.
    const std::pair<const char *, const char *> cases[] = {
        {"dd.MM.yyyy", "05.03.2005"}, {"d.M.yyyy", "5.3.2005"}, {"M/d/yyyy", "3/5/2005"},
        {"yyyy-MM-dd", "2005-03-05"}, {"dd/MM/yy", "05/03/05"},
    };
    for (const auto &[pattern, text] : cases)
        EXPECT_EQ(dateText(date, fmt(pattern)).toStdString(), text) << pattern;
}

TEST(DateText, ReadsBackWithLenientZerosAndRejectsOtherSeparators)
{
    // An expected date of {} is a null QDate and stands for text that must be refused.
    struct Case {
        const char *pattern, *text;
        QDate expected;
    };
    // With 2026 as the reference year, two-digit years fall in 1976 to 2075: 75 gives 2075, while
    // 76 gives 1976. The other refusals cover a day that the month lacks, a missing field,
    // letters, a five-digit year and fields in another order.
    const Case cases[] = {
        {"dd.MM.yyyy", "05.03.2005", {2005, 3, 5}},
        {"d.M.yyyy", "05.03.2005", {2005, 3, 5}}, // leading zeros are read under any format
        {"dd.MM.yyyy", "5.3.2005", {2005, 3, 5}},
        {"M/d/yyyy", "3/5/2005", {2005, 3, 5}},
        {"yyyy-MM-dd", "2005-03-05", {2005, 3, 5}},
        {"dd/MM/yy", "05/03/05", {2005, 3, 5}},
        {"dd/MM/yy", "05/03/80", {1980, 3, 5}}, // fifty years back from 2026
        {"dd/MM/yy", "05/03/75", {2075, 3, 5}},
        {"dd/MM/yy", "05/03/76", {1976, 3, 5}},
        {"dd.MM.yyyy", " 01.01.2003 ", {2003, 1, 1}},
        {"dd.MM.yyyy", "05/03/2005", {}}, // another separator
        {"dd.MM.yyyy", "31.02.2005", {}},
        {"dd.MM.yyyy", "05.03", {}},
        {"dd.MM.yyyy", "", {}},
        {"dd.MM.yyyy", "aa.03.2005", {}},
        {"dd.MM.yyyy", "05.03.99999", {}},
        {"yyyy-MM-dd", "01.01.2003", {}},
    };
    for (const Case &c : cases) {
        const auto parsed = parseDate(QString::fromLatin1(c.text), fmt(c.pattern), 2026);
        // A null date can't be compared as a result, so validity picks between the exact check and
        // the check for no result.
        if (c.expected.isValid())
            EXPECT_EQ(parsed, c.expected) << c.pattern << " " << c.text;
        else
            EXPECT_FALSE(parsed) << c.pattern << " " << c.text;
    }
}

TEST(DateText, NoDateIsTheFirstOfJanuary2003InEveryFormat)
{
    for (const char *pattern : {"dd.MM.yyyy", "M/d/yyyy", "yyyy-MM-dd", "dd/MM/yy"}) {
        // The round trip matters most for dd/MM/yy, where the year is written as 03 and has to
        // come back as 2003.
        const RegionalFormat f = fmt(pattern);
        EXPECT_EQ(parseDate(dateText(noDate(), f), f, 2026), noDate()) << pattern;
    }
}

TEST(DateText, FormatFromUnsupportedPatternFallsBackToIso)
{
    // The second pattern repeats the day and has no month, so it can't describe a date even though
    // its letters are known.
    EXPECT_EQ(fmt("%A %d"), fmt("yyyy-MM-dd"));
    EXPECT_EQ(fmt("dd.dd.yyyy"), fmt("yyyy-MM-dd"));
}

TEST(HoursText, GeneralFormWithRegionalSeparator)
{
    const RegionalFormat point = fmt("dd.MM.yyyy", u'.');
    const RegionalFormat comma = fmt("dd.MM.yyyy", u',');
    // Fifteen significant digits are kept, so 23/3 ends in a rounded 7. The exponent form starts
    // below 0.00001 and at 1e15, one digit more than 123456789012345, and its exponent has neither
    // a plus sign nor leading zeros.
    const std::pair<double, const char *> cases[] = {
        {0, "0"},
        {2.5, "2.5"},
        {7, "7"},
        {0.016, "0.016"},
        {23.0 / 3, "7.66666666666667"},
        {-2.5, "-2.5"},
        {0.00001, "0.00001"},
        {0.000001, "1E-6"},
        {1.5e-7, "1.5E-7"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1.25e20, "1.25E20"},
        {100, "100"},
        {1e308, "1E308"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(hoursText(value, point).toStdString(), text) << value;
    EXPECT_EQ(hoursText(2.5, comma), "2,5");
    EXPECT_EQ(hoursText(1.5e-7, comma), "1,5E-7");
}

TEST(ReadNumber, OnlyTheRegionalNotationIsANumber)
{
    const RegionalFormat point = fmt("dd.MM.yyyy", u'.');
    const RegionalFormat comma = fmt("dd.MM.yyyy", u',');
    // The other region's separator is refused outright, so "2,5" under a point is no number
    // instead of 2 or 25.
    EXPECT_EQ(parseNumber("2.5", point), 2.5);
    EXPECT_EQ(parseNumber("2,5", comma), 2.5);
    EXPECT_FALSE(parseNumber("2,5", point));
    EXPECT_FALSE(parseNumber("2.5", comma));
    EXPECT_EQ(parseNumber("2", point), 2.0);
    EXPECT_EQ(parseNumber("2", comma), 2.0);
    EXPECT_EQ(parseNumber(" -1.5e2 ", point), -150.0);
    EXPECT_EQ(parseNumber(".5", point), 0.5);
    EXPECT_EQ(parseNumber("1E308", point), 1e308);
    // "1e400" is well formed but exceeds the range of a double; "0x10" is refused here although
    // parseInteger reads that notation.
    for (const char *bad : {"", " ", "abc", "1e", "1.2.3", "nan", "inf", "-inf", "1e400", "1,000.5", "0x10", "+"})
        EXPECT_FALSE(parseNumber(QString::fromLatin1(bad), point)) << bad;
}

// Stored values take "." and "," alike (the program writes no thousands
// separator), and the region's own separator where it is another; typed
// numbers keep to the region's notation.
TEST(ReadStoredNumber, EitherSeparatorAndTheRegionsOwn)
{
    // U+066B is the Arabic decimal separator, a region's own mark that is neither point nor comma.
    RegionalFormat arabic = fmt("dd.MM.yyyy", u'\u066b');
    for (const RegionalFormat &format : {fmt("dd.MM.yyyy", u'.'), fmt("dd.MM.yyyy", u','), arabic}) {
        SCOPED_TRACE(int(format.decimalSeparator.unicode()));
        EXPECT_EQ(parseStoredNumber("3.5", format), 3.5);
        EXPECT_EQ(parseStoredNumber(" 3,5 ", format), 3.5);
        EXPECT_EQ(parseAsciiStoredNumber("-0,25e1", format), -2.5);
        EXPECT_EQ(parseStoredNumber(",5", format), 0.5);
        EXPECT_EQ(parseStoredNumber("7", format), 7.0);
        // A number may hold one separator at most, whichever it is, and a separator needs a digit
        // beside it.
        for (const char *bad : {"1,000.5", "1.2,3", "1,,5", "1.5.", "", ",", "nan", "1e400"})
            EXPECT_FALSE(parseStoredNumber(QString::fromLatin1(bad), format)) << bad;
    }
    // The third mark counts only under the format that names it; the point format refuses the same
    // text.
    EXPECT_EQ(parseStoredNumber(QStringLiteral("2\u066b5"), arabic), 2.5);
    EXPECT_FALSE(parseStoredNumber(QStringLiteral("2\u066b5"), fmt("dd.MM.yyyy", u'.')));
}

TEST(ReadInteger, DecimalOrHexAfter0x)
{
    EXPECT_EQ(parseInteger("42"), 42);
    EXPECT_EQ(parseInteger("-5"), -5);
    EXPECT_EQ(parseInteger("0x1F"), 31);
    EXPECT_EQ(parseInteger("0X10"), 16);
    // "0x" has no digits after its prefix, and 99999999999 doesn't fit in 32 bits.
    for (const char *bad : {"", "1.5", "abc", "0x", "99999999999", "--1"})
        EXPECT_FALSE(parseInteger(QString::fromLatin1(bad))) << bad;
}
