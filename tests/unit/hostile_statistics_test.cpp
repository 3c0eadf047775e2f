// Statistics of files that were damaged, edited by hand or made to hurt: the
// build must end quickly with the defined figures, whatever the file holds.
#include "statistics/StatisticsBuilder.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace horolan {
namespace {

using test::writeAll;

// The last test also writes its start and stop dates with this format, so what it puts in the file
// is what the builder is told to parse.
const RegionalFormat german = RegionalFormat::fromPattern(QStringLiteral("dd.MM.yyyy"));

// A literal with NUL bytes in it, whole.
template <std::size_t N>
QByteArray bytes(const char (&text)[N])
{
    // N counts the NUL the compiler appends to a literal, so N - 1 drops that one and keeps those
    // inside. A plain conversion from const char * would stop at the first NUL and the cases would
    // lose their point.
    return QByteArray(text, N - 1);
}

// Gives the value of the first summary row with this name. A row that is absent gives a visible
// marker, so it cannot pass for a row whose value is empty.
QString item(const Statistics &s, const char *name)
{
    for (const auto &row : s.summary())
        if (row.item == QLatin1String(name))
            return row.value;
    return QStringLiteral("<missing>");
}

class HostileStatistics : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Initialised from dir, so it has to stay declared after it.
    QString path = dir.filePath(QStringLiteral("other.ini"));

    // Writes the content over the previous file, then builds from it. The clock starts after the
    // write, so lastMs covers the build alone.
    Statistics build(const QByteArray &content, CellFormat cells = CellFormat::Hours)
    {
        writeAll(path, content);
        QElapsedTimer clock;
        clock.start();
        Statistics s = BuildStatistics(path, german, cells, 2026);
        lastMs = clock.elapsed();
        return s;
    }
    // Holds the time of the latest build only: check it before calling build() again.
    qint64 lastMs = 0;
};

TEST_F(HostileStatistics, GarbageNulBytesAndOverlongLines)
{
    const QByteArray garbage = test::garbageBytes(64 * 1024);
    // Three days counted inclusively, with 1 + 2 = 3 hours. The first seven bytes are "[init]" and
    // its line end, which lets the last case slip a long key in right after the header.
    const QByteArray valid = "[init]\nstartdata=01.03.2026\nstopdata=03.03.2026\n[data]\n01.03.2026=1\n03.03.2026=2\n";

    // When days is null, total is not looked at. In the cut-off case the date takes 10 characters
    // and the blanks 2037, together 2047, so the x is the first character past the limit and the
    // date stays valid.
    const struct Case {
        const char *name;
        QByteArray body;
        bool error;
        const char *days, *total; // summary rows; nullptr: no summary
    } cases[] = {
        {"binary garbage", garbage, false, nullptr, nullptr},
        {"garbage before a good file", garbage + '\n' + valid, false, "3", "3"},
        {"garbage after a good file", valid + garbage, false, "3", "3"},
        // A NUL makes a value something other than a date or a number.
        {"NUL in startdata", bytes("[init]\nstartdata=01.03.2026\0\nstopdata=03.03.2026\n"), true, nullptr, nullptr},
        {"NUL in a day value",
         bytes("[init]\nstartdata=01.03.2026\nstopdata=03.03.2026\n[data]\n01.03.2026=1\0\n"
               "02.03.2026=2\n"),
         false, "3", "2"},
        {"NUL in the section name",
         bytes("[init]\nstartdata=01.03.2026\nstopdata=03.03.2026\n[da\0ta]\n01.03.2026=1\n"), false, "3", "0"},
        // Values are read up to 2047 characters: what follows is never seen.
        {"blanks then a digit past the limit",
         "[init]\nstartdata=01.03.2026\nstopdata=03.03.2026\n[data]\n02.03.2026=1.5" + QByteArray(5000, ' ') + "9\n",
         false, "3", "1.5"},
        {"a date with a long tail", "[init]\nstartdata=01.03.2026" + QByteArray(3000, 'x') + "\nstopdata=03.03.2026\n",
         true, nullptr, nullptr},
        {"a stop date whose tail is cut off",
         "[init]\nstartdata=01.03.2026\nstopdata=03.03.2026" + QByteArray(2037, ' ') + "x\n", false, "3", "0"},
        {"a megabyte line and a long key",
         QByteArray(1 << 20, 'z') + "\n" + valid.left(7) + QByteArray(100000, 'k') + "=1\n" + valid.mid(7), false, "3",
         "3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Statistics s = build(c.body);
        EXPECT_EQ(!s.error().isEmpty(), c.error);
        // Without a summary there is still one month column, and its header tells the two outcomes
        // apart: empty with an error, a fixed month without one.
        if (!c.days) {
            EXPECT_TRUE(s.summary().empty());
            EXPECT_EQ(s.monthCount(), 1);
            EXPECT_EQ(s.header(1), c.error ? QString() : QStringLiteral("1.2003"));
            continue;
        }
        EXPECT_EQ(item(s, "No. of days"), QLatin1String(c.days));
        EXPECT_EQ(item(s, "Total h"), QLatin1String(c.total));
        EXPECT_LT(lastMs, 1000);
    }
}

TEST_F(HostileStatistics, ExtremeValuesAndSumsBeyondTheDoubleRange)
{
    // February is column 1 and March column 2. Of the March values only the last is a usable
    // number, so that month sums to -1e308.
    const QByteArray file = "[init]\nstartdata=01.02.2026\nstopdata=05.03.2026\n[data]\n"
                            "01.02.2026=1e308\n02.02.2026=1e308\n03.02.2026=-1e308\n"
                            "01.03.2026=NaN\n02.03.2026=inf\n03.03.2026=-INF\n04.03.2026=1e309\n05.03.2026=-1e308\n";
    const Statistics hours = build(file);
    EXPECT_EQ(hours.cell(1, 1), QStringLiteral("1E308"));
    EXPECT_EQ(hours.cell(3, 1), QStringLiteral("-1E308"));
    for (int day = 1; day <= 4; ++day)
        EXPECT_EQ(hours.cell(day, 2), QStringLiteral("0")) << day; // not numbers
    // 1e308 + 1e308 leaves the range, and nothing brings it back.
    EXPECT_EQ(hours.cell(Statistics::SumRow, 1), QStringLiteral("INF"));
    EXPECT_EQ(hours.cell(Statistics::SumRow, 2), QStringLiteral("-1E308"));
    // Adding March's -1e308 to an infinite February leaves it infinite, and so does dividing by
    // the number of days.
    EXPECT_EQ(item(hours, "Total h"), QStringLiteral("INF"));
    EXPECT_EQ(item(hours, "Medium value"), QStringLiteral("INF"));
    // Both extremes occur twice: -1e308 also on 05.03.2026 and 1e308 also on 02.02.2026. The
    // earlier date must be the one reported.
    EXPECT_EQ(item(hours, "Minim value"), QStringLiteral("-1E308 on 03.02.2026"));
    EXPECT_EQ(item(hours, "Maxim value"), QStringLiteral("1E308 on 01.02.2026"));

    // Seconds beyond what a duration can show leave the cell empty instead of wrapping.
    const Statistics durations = build(file, CellFormat::Duration);
    EXPECT_EQ(durations.cell(1, 1), QString());
    EXPECT_EQ(durations.cell(Statistics::SumRow, 1), QString());
    // NaN in the file counts as zero hours, so the cell shows a zero duration; the empty text is
    // for values out of range.
    EXPECT_EQ(durations.cell(1, 2), QStringLiteral("00:00:00"));
    // The cell format changes the cells only; the summary stays in hours.
    EXPECT_EQ(durations.summary(), hours.summary());

    // A month past the top of the range and one past the bottom: the total is undefined.
    const Statistics undefined = build("[init]\nstartdata=01.02.2026\nstopdata=02.03.2026\n[data]\n"
                                       "01.02.2026=1e308\n02.02.2026=1e308\n01.03.2026=-1e308\n02.03.2026=-1e308\n");
    EXPECT_EQ(undefined.cell(Statistics::SumRow, 1), QStringLiteral("INF"));
    EXPECT_EQ(undefined.cell(Statistics::SumRow, 2), QStringLiteral("-INF"));
    // NAN shows that the total is added up from the month sums, INF + -INF. One running sum over
    // the days would reach INF on the second day and stay there.
    EXPECT_EQ(item(undefined, "Total h"), QStringLiteral("NAN"));
    EXPECT_EQ(item(undefined, "Medium value"), QStringLiteral("NAN"));
}

TEST_F(HostileStatistics, DatesAtTheEndsOfTheCalendar)
{
    const Statistics whole = build("[init]\nstartdata=01.01.0001\nstopdata=31.12.9999\n[data]\n"
                                   "01.01.0001=1\n15.03.2026=2\n31.12.9999=3\n");
    EXPECT_LT(lastMs, 1000);
    // Stops the test on a mismatch, because the checks below use the month count as a column
    // index.
    ASSERT_EQ(whole.monthCount(), 9999 * 12);
    EXPECT_EQ(whole.header(1), QStringLiteral("1.1"));
    EXPECT_EQ(whole.header(whole.monthCount()), QStringLiteral("12.9999"));
    EXPECT_EQ(whole.cell(1, 1), QStringLiteral("1"));
    // Columns count months from January of year 1: 2025 full years make 24300, and March 2026 is
    // the third after them, 24303.
    EXPECT_EQ(whole.cell(15, 2025 * 12 + 3), QStringLiteral("2"));
    EXPECT_EQ(whole.cell(31, whole.monthCount()), QStringLiteral("3"));
    EXPECT_EQ(whole.cell(Statistics::SumRow, whole.monthCount() - 1), QStringLiteral("0"));
    // daysTo() leaves out the starting day, hence the + 1.
    EXPECT_EQ(item(whole, "No. of days"), QString::number(QDate(1, 1, 1).daysTo(QDate(9999, 12, 31)) + 1));
    EXPECT_EQ(item(whole, "Counting from"), QStringLiteral("01.01.0001"));
    EXPECT_EQ(item(whole, "Total h"), QStringLiteral("6"));

    // Thousands of years backwards hold no day.
    const Statistics reversed = build("[init]\nstartdata=31.12.9999\nstopdata=01.01.0001\n");
    // A reversed range is no error: one month column remains, with zero days.
    EXPECT_EQ(reversed.monthCount(), 1);
    EXPECT_EQ(item(reversed, "No. of days"), QStringLiteral("0"));

    // Beyond the four-digit years or off the calendar: the date-format message.
    for (const char *date : {"01.01.10000", "01.01.0000", "00.01.2026", "29.02.2026", "-1.01.2026", "01.01.-001"}) {
        // The start date is valid in each round, so the error can only come from the stop date.
        SCOPED_TRACE(date);
        const Statistics s = build(QByteArray("[init]\nstartdata=01.01.2026\nstopdata=") + date + "\n");
        EXPECT_FALSE(s.error().isEmpty());
        EXPECT_TRUE(s.summary().empty());
    }
}

TEST_F(HostileStatistics, AMillionKeysBuildWithoutStalling)
{
    constexpr int keys = test::MillionKeys;
    const QDate first(1000, 1, 1);
    // The first day is itself one of the keys, so the last lies keys - 1 days later and the day
    // count equals the number of keys.
    const QDate last = first.addDays(keys - 1);
    const QByteArray body = "[init]\nstartdata=" + dateText(first, german).toLatin1() + "\nstopdata="
                            + dateText(last, german).toLatin1() + "\n[data]\n" + test::halfHourDays(first, keys);
    const Statistics s = build(body);
    EXPECT_EQ(s.dayCount(), keys);
    // Exact comparison is fine here: multiples of 0.5 of this size have no rounding error in a
    // double.
    EXPECT_EQ(s.totalHours(), keys * 0.5);
    EXPECT_EQ(item(s, "Medium value"), QStringLiteral("0.5"));
    EXPECT_EQ(s.cell(1, 1), QStringLiteral("0.5"));
    EXPECT_EQ(s.header(s.monthCount()), QString::number(last.month()) + u'.' + QString::number(last.year()));
#if !defined(__SANITIZE_ADDRESS__)
    // A hang, not a speed target: the bound leaves room for a loaded machine.
    EXPECT_LT(lastMs, 5000) << "a build of " << keys << " keys took " << lastMs << " ms";
#endif
    // Printed under the address sanitizer too, where the time bound above is not compiled in.
    std::printf("%d keys: statistics build %lld ms\n", keys, static_cast<long long>(lastMs));
}

} // namespace
} // namespace horolan
