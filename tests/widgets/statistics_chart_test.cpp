// The statistics window's chart: built at its first showing in the grid's
// place, it shows what the grid shows, and its items read as the report's
// figures.
#include "app/Program.h"
#include "report/DataFileReading.h"
#include "report/DayMerge.h"
#include "report/TableWriters.h"
#include "settings/Options.h"
#include "statistics/ChartCanvas.h"
#include "statistics/StatisticsChart.h"
#include "shell/FadeButton.h"
#include "shell/TForm1.h"
#include "statistics/TFormStatistics.h"
#include "ReportFixtures.h"
#include "WidgetTestSupport.h"

#include <QAccessible>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace horolan::test {
namespace {

struct ChartWindow {
    TestEnvironment t;
    std::unique_ptr<Program> program;
    TFormStatistics *window = nullptr;

    explicit ChartWindow(const QByteArray &ownFile, const char *pattern = "dd.MM.yyyy", QChar decimal = u'.')
        : t(pattern, decimal)
    {
        writeAll(t.env.dataFilePath, ownFile);
        program = std::make_unique<Program>(t.env);
        runStartSequence(*program);
        window = &program->statisticsWindow();
        window->showRebuilt();
    }

    template <class T>
    T *control(const char *name) const
    {
        return window->findChild<T *>(QLatin1String(name));
    }
    StatisticsChart *chart() const { return control<StatisticsChart>("StatisticsChart"); }
    QTableView *grid() const { return control<QTableView>("StringGrid1"); }
    void clickChartButton() const { QTest::mouseClick(control<QLabel>("LabelCenter14"), Qt::LeftButton); }
    void key(Qt::Key key) const { QTest::keyClick(chart()->canvas(), key); }

    // What a screen reader reads: the chart's name and its items' names.
    QString chartName() const
    {
        return QAccessible::queryAccessibleInterface(chart()->canvas())->text(QAccessible::Name);
    }
    QStringList items() const
    {
        QAccessibleInterface *canvas = QAccessible::queryAccessibleInterface(chart()->canvas());
        QStringList names;
        for (int i = 0; i < canvas->childCount(); ++i)
            names << canvas->child(i)->text(QAccessible::Name);
        return names;
    }
    QString selected() const
    {
        QAccessibleInterface *canvas = QAccessible::queryAccessibleInterface(chart()->canvas());
        for (int i = 0; i < canvas->childCount(); ++i)
            if (canvas->child(i)->state().selected)
                return canvas->child(i)->text(QAccessible::Name);
        return {};
    }
    // Turns while the name changes; the names of every page passed, in order.
    QStringList turnAll(Qt::Key key) const
    {
        QStringList seen = items();
        for (QString name = chartName();; name = chartName()) {
            this->key(key);
            if (chartName() == name)
                return seen;
            seen += items();
        }
    }
};

// The hours add up to 1.5 in February and 2 + 8 + 4.25 = 14.25 in March, 15.75 together; the
// expected names below come from these sums.
const QByteArray OwnFile = "[init]\nstartdata=27.02.2026\nmodernskin=1\n[data]\n"
                           "27.02.2026=1.5\n02.03.2026=2\n03.03.2026=8\n14.03.2026=4.25\n";

TEST(StatisticsChart, BuiltAtTheFirstChartInTheGridsPlaceFollowingTheWindowAndTheSkin)
{
    ChartWindow w(OwnFile);
    EXPECT_FALSE(w.chart()) << "nothing of the chart before it is asked for";
    EXPECT_EQ(w.control<QLabel>("LabelCenter14")->text(), QStringLiteral("Chart"));
    EXPECT_EQ(w.control<QLabel>("LabelContur14")->geometry(), QRect(242, 3, 38, 18));

    w.clickChartButton();
    ASSERT_TRUE(w.chart());
    EXPECT_TRUE(w.chart()->isVisible());
    EXPECT_FALSE(w.grid()->isVisible());
    EXPECT_EQ(w.chart()->geometry(), w.grid()->geometry());
    EXPECT_EQ(w.control<QLabel>("LabelCenter14")->text(), QStringLiteral("Table"));
    EXPECT_EQ(w.control<QPushButton>("ButtonChart")->text(), QStringLiteral("Table"));

    w.window->resize(640, 480);
    EXPECT_EQ(w.chart()->geometry(), QRect(2, 133, 636, 480 - 131 - 4));
    w.window->resize(400, 300);

    struct Skin {
        bool modern;
        int top;
        QColor background;
    };
    const QImage modernFace = w.chart()->canvas()->grab().toImage();
    for (const Skin &s :
         {Skin{false, 103, QApplication::palette().color(QPalette::Base)}, Skin{true, 133, Qt::black}}) {
        SCOPED_TRACE(s.modern);
        w.program->options().setModernSkin(s.modern);
        EXPECT_EQ(w.grid()->y(), s.top);
        EXPECT_EQ(w.chart()->geometry(), w.grid()->geometry());
        EXPECT_EQ(w.control<QPushButton>("ButtonChart")->isVisibleTo(w.window), !s.modern);
        EXPECT_EQ(w.control<QPushButton>("ButtonChart")->y(), s.modern ? 113 : 83);
        EXPECT_EQ(w.control<QLabel>("LabelCenter14")->isVisibleTo(w.window), s.modern);
        EXPECT_EQ(w.chart()->canvas()->grab().toImage().pixelColor(1, 1), s.background);
    }
    EXPECT_EQ(w.chart()->canvas()->grab().toImage(), modernFace);

    w.clickChartButton();
    EXPECT_FALSE(w.chart()->isVisible());
    EXPECT_TRUE(w.grid()->isVisible());
    EXPECT_EQ(w.control<QLabel>("LabelCenter14")->text(), QStringLiteral("Chart"));
}

TEST(StatisticsChart, ShowsWhatTheGridShowsInItsFormat)
{
    ChartWindow w(OwnFile);
    w.clickChartButton();
    // Today, 15 March 2026 on the fake clock: its month, today selected.
    EXPECT_TRUE(w.chartName().startsWith(QStringLiteral("March 2026: 14.25"))) << w.chartName().toStdString();
    QStringList days = w.items();
    ASSERT_EQ(days.size(), 15);
    EXPECT_EQ(days[2], QStringLiteral("03.03.2026: 8"));
    EXPECT_TRUE(w.selected().startsWith(QStringLiteral("15.03.2026: "))) << w.selected().toStdString();
    // Each bar's height goes with its hours; the longest fills the plot.
    const ChartCanvas *canvas = w.chart()->canvas();
    EXPECT_GT(canvas->itemRect(2).height(), 80);
    EXPECT_NEAR(canvas->itemRect(1).height(), canvas->itemRect(2).height() * 2 / 8.0, 1.0);
    EXPECT_NEAR(canvas->itemRect(13).height(), canvas->itemRect(2).height() * 4.25 / 8, 1.0);
    EXPECT_EQ(canvas->itemRect(0).height(), 0);

    w.key(Qt::Key_PageUp); // 15 February lies before the file: its first day
    EXPECT_EQ(w.items().size(), 2);
    EXPECT_EQ(w.selected(), QStringLiteral("27.02.2026: 1.5"));
    w.key(Qt::Key_Right);
    EXPECT_EQ(w.selected(), QStringLiteral("28.02.2026: 0"));

    // "Load File": the other file's days; "Refresh": the user's own again, where the page was.
    const QString other = w.t.dir.filePath(QStringLiteral("other.ini"));
    writeAll(other, "[init]\nstartdata=01.01.2011\nstopdata=31.01.2011\n[data]\n05.01.2011=9\n");
    w.window->BuildStatistics(other);
    EXPECT_TRUE(w.chartName().startsWith(QStringLiteral("January 2011: 9")));
    EXPECT_EQ(w.items()[4], QStringLiteral("05.01.2011: 9"));
    QTest::mouseClick(w.control<QLabel>("LabelCenter12"), Qt::LeftButton);
    EXPECT_TRUE(w.chartName().startsWith(QStringLiteral("March 2026: 14.25"))) << w.chartName().toStdString();

    // "Show as hh:mm:ss": the items in durations.
    w.key(Qt::Key_PageUp);
    w.control<QCheckBox>("CheckBox_Format")->setChecked(true);
    EXPECT_EQ(w.items()[0], QStringLiteral("27.02.2026: 01:30:00"));

    // A change of day redraws it: the new day is on the page.
    w.key(Qt::Key_PageDown);
    w.t.days.day = QDate(2026, 3, 16);
    w.program->session().tick();
    EXPECT_EQ(w.items().size(), 16);

    // Every opening shows today's month again.
    w.key(Qt::Key_PageUp);
    w.clickChartButton();
    w.clickChartButton();
    EXPECT_TRUE(w.chartName().startsWith(QStringLiteral("March 2026"))) << w.chartName().toStdString();
}

TEST(StatisticsChart, KeysChooseTheScales)
{
    ChartWindow w(OwnFile);
    w.clickChartButton();
    const struct {
        Qt::Key key;
        const char *name;
        int items;
        const char *selected;
    } scales[] = {
        {Qt::Key_W, "Average 10 a full week", 3, "Week 11, 09.03.2026 to 15.03.2026: "},
        {Qt::Key_M, "Months 2026 to 2026", 2, "3.2026: "},
        {Qt::Key_Y, "2026: 15.75", 17, "15.03.2026: "},
        {Qt::Key_D, "March 2026: 14.25", 15, "15.03.2026: "},
    };
    for (const auto &s : scales) {
        SCOPED_TRACE(s.name);
        w.key(s.key);
        EXPECT_TRUE(w.chartName().startsWith(QLatin1String(s.name))) << w.chartName().toStdString();
        EXPECT_EQ(w.items().size(), s.items);
        EXPECT_TRUE(w.selected().startsWith(QLatin1String(s.selected))) << w.selected().toStdString();
    }
    w.key(Qt::Key_Home);
    EXPECT_EQ(w.selected(), QStringLiteral("01.03.2026: 0"));
    w.key(Qt::Key_End);
    EXPECT_TRUE(w.selected().startsWith(QStringLiteral("15.03.2026")));
}

// With a limit on, the days and weeks over it stand out in either skin and
// say so; the limit's line stays in view; off, the chart is as it was.
TEST(StatisticsChart, DaysAndWeeksOverTheLimitStandOutAndSaySo)
{
    ChartWindow w(OwnFile);
    Options &options = w.program->options();
    w.clickChartButton();
    ChartCanvas *canvas = w.chart()->canvas();
    const QImage daysBefore = canvas->grab().toImage();
    const QStringList namesBefore = w.items();
    const int fullHeight = canvas->itemRect(2).height(); // 8 hours, the longest day
    const auto colourIn = [canvas](const QRect &r) { return canvas->grab().toImage().pixelColor(r.center()); };

    options.setDailyLimitMinutes(240);
    QStringList days = w.items();
    EXPECT_EQ(days[1], QStringLiteral("02.03.2026: 2"));
    EXPECT_EQ(days[2], QStringLiteral("03.03.2026: 8, over the limit"));
    EXPECT_EQ(days[13], QStringLiteral("14.03.2026: 4.25, over the limit"));
    EXPECT_EQ(days.filter(QStringLiteral("over the limit")).size(), 2);
    struct Skin {
        bool modern;
        ChartColours colours;
    };
    for (const Skin &s : {Skin{true, modernChartColours()}, Skin{false, classicChartColours()}}) {
        SCOPED_TRACE(s.modern);
        options.setModernSkin(s.modern);
        EXPECT_NE(s.colours.over, s.colours.bar);
        EXPECT_EQ(colourIn(canvas->itemRect(2)), s.colours.over);
        EXPECT_EQ(colourIn(canvas->itemRect(1)), s.colours.bar);
        // The dashed line at 4 hours crosses the empty column of 1 March.
        const QRect column = canvas->itemRect(0), longest = canvas->itemRect(2);
        const int y = longest.top() + longest.height() - int(std::lround(longest.height() / 2.0));
        const QImage face = canvas->grab().toImage();
        int dashes = 0;
        for (int x = column.left(); x <= column.right(); ++x)
            dashes += face.pixelColor(x, y) == s.colours.over;
        EXPECT_GT(dashes, 0) << "at y " << y;
    }
    options.setModernSkin(true);

    // A limit above every day: the scale reaches it.
    options.setDailyLimitMinutes(600);
    EXPECT_NEAR(canvas->itemRect(2).height(), fullHeight * 8 / 10.0, 1.0);
    EXPECT_EQ(w.items().filter(QStringLiteral("over the limit")).size(), 0);

    // Weeks against the weekly limit; the year's squares against the daily one.
    options.setDailyLimitMinutes(240);
    options.setWeeklyLimitMinutes(300);
    w.key(Qt::Key_W);
    const QStringList weeks = w.items();
    ASSERT_EQ(weeks.size(), 3);
    EXPECT_FALSE(weeks[0].contains(QStringLiteral("over the limit"))) << weeks[0].toStdString();
    EXPECT_TRUE(weeks[1].endsWith(QStringLiteral(": 10, over the limit"))) << weeks[1].toStdString();
    EXPECT_EQ(colourIn(canvas->itemRect(1)), modernChartColours().over);
    w.key(Qt::Key_M);
    EXPECT_EQ(w.items().filter(QStringLiteral("over the limit")).size(), 0) << "a month has no limit";
    w.key(Qt::Key_Y);
    const QStringList squares = w.items();
    EXPECT_EQ(squares.filter(QStringLiteral("over the limit")),
              QStringList({"03.03.2026: 8, over the limit", "14.03.2026: 4.25, over the limit"}));
    EXPECT_EQ(colourIn(canvas->itemRect(int(squares.indexOf(QStringLiteral("03.03.2026: 8, over the limit"))))),
              modernChartColours().over);

    options.setDailyLimitMinutes(0);
    options.setWeeklyLimitMinutes(0);
    w.key(Qt::Key_D);
    EXPECT_EQ(w.items(), namesBefore);
    EXPECT_EQ(canvas->grab().toImage(), daysBefore);
}

// The weeks' caption says what it averages: the whole weeks, none when no
// week is whole.
TEST(StatisticsChart, TheWeeksCaptionIsTheAverageOfFullWeeks)
{
    ChartWindow w(OwnFile);
    w.clickChartButton();
    w.key(Qt::Key_W);
    const struct {
        const char *file;
        const char *caption;
    } cases[] = {
        {"[init]\nstartdata=02.03.2026\nstopdata=08.03.2026\n[data]\n02.03.2026=7\n", "Average 7 a full week"},
        {"[init]\nstartdata=04.03.2026\nstopdata=10.03.2026\n[data]\n04.03.2026=7\n", "No full week"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        const QString path = w.t.dir.filePath(QStringLiteral("weeks.ini"));
        writeAll(path, c.file);
        w.window->BuildStatistics(path);
        EXPECT_EQ(w.chartName(), QLatin1String(c.caption));
    }
}

// Twelve years of months at the window's first size, scrolled back a month at
// a time from the latest: each year's number begins under its January, or
// its first month in view, and no two overlap.
TEST(StatisticsChart, EachYearIsNamedUnderItsOwnMonths)
{
    ChartWindow w(OwnFile);
    const QString path = w.t.dir.filePath(QStringLiteral("years.ini"));
    writeAll(path, "[init]\nstartdata=10.03.2015\nstopdata=14.03.2026\n[data]\n01.06.2019=3\n");
    w.window->BuildStatistics(path);
    w.clickChartButton();
    w.key(Qt::Key_M);
    const ChartCanvas *canvas = w.chart()->canvas();
    const std::vector<Bin> &months = w.chart()->browser().page().bins;
    const QFontMetrics metrics = canvas->fontMetrics();
    int partlyShown = 0;
    for (int step = 0; step < int(months.size()); ++step, w.key(Qt::Key_Left)) {
        SCOPED_TRACE(step);
        std::map<int, int> firstInView; // year: its first month in view
        for (int i = 0; i < int(months.size()); ++i)
            if (!canvas->itemRect(i).isNull())
                firstInView.try_emplace(yearOfDay(months[std::size_t(i)].first), i);
        std::map<int, QRect> named;
        int freeFrom = 0;
        for (const ChartLabel &label : canvas->labels()) {
            const int year = label.text.toInt();
            ASSERT_TRUE(firstInView.count(year)) << label.text.toStdString();
            EXPECT_EQ(canvas->itemAt(QPoint(label.rect.left(), label.rect.center().y())), firstInView[year]) << year;
            EXPECT_GE(label.rect.left(), freeFrom) << year << " overlaps the year before";
            EXPECT_LE(label.rect.right(), canvas->width()) << year;
            freeFrom = label.rect.right() + 1;
            named[year] = label.rect;
        }
        for (const auto &[year, first] : firstInView) {
            const int textWidth = metrics.horizontalAdvance(QString::number(year));
            if (named.count(year))
                continue;
            if (QDate::fromJulianDay(months[std::size_t(first)].first).month() == 1) {
                // Only a view scrolled back may end too soon after a January for its number.
                EXPECT_NE(step, 0) << year;
                EXPECT_LT(canvas->width() - canvas->itemRect(first).left(), textWidth) << year;
            } else {
                // Its months in view are too few for its number before the next January's.
                ++partlyShown;
                ASSERT_TRUE(named.count(year + 1)) << year;
                EXPECT_LT(named[year + 1].left() - canvas->itemRect(first).left(), textWidth + 4) << year;
            }
        }
    }
    EXPECT_GT(partlyShown, 0) << "a view that begins late in a year";
}

// Sets the default locale, which the chart's month and day names follow, for a scope.
struct DefaultLocale {
    explicit DefaultLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(QLocale::system()); }
};

// The year at the window's first size, in both skins and two regions: its
// days take the area, every month is named over the column of its first day,
// and the days outside the file's range are outlines, apart from every shade.
TEST(StatisticsChart, TheYearUsesItsAreaNamesEveryMonthAndSetsOffDaysOutsideTheFile)
{
    const QByteArray file = "[init]\nstartdata=01.01.2025\nmodernskin=1\n[data]\n"
                            "06.01.2025=3\n20.05.2025=7.5\n01.01.2026=4\n03.03.2026=8\n";
    for (const QLocale &locale :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        for (const bool modern : {true, false}) {
            SCOPED_TRACE(locale.name().toStdString() + (modern ? " modern" : " classic"));
            DefaultLocale region(locale);
            ChartWindow w(file);
            w.program->options().setModernSkin(modern);
            const ChartColours colours = modern ? modernChartColours() : classicChartColours();
            w.clickChartButton();
            w.key(Qt::Key_Y); // 2026, up to today, 15 March
            ChartCanvas *canvas = w.chart()->canvas();
            ASSERT_EQ(canvas->itemCount(), 74);

            // 29 March, two columns right of today: an outline of the calendar's shape.
            const QRect today = canvas->itemRect(73), weekBefore = canvas->itemRect(66);
            const QRect outside = today.translated(2 * (today.left() - weekBefore.left()), 0);
            const QImage face = canvas->grab().toImage();
            EXPECT_EQ(face.pixelColor(outside.center()), colours.background);
            bool outlined = false; // its frame, or the next day's
            for (int x = outside.left() - 2; x <= outside.right() + 2; ++x)
                outlined = outlined || face.pixelColor(x, outside.center().y()) != colours.background;
            EXPECT_TRUE(outlined);
            EXPECT_EQ(face.pixelColor(canvas->itemRect(1).center()), colours.heat[0]) << "2 January, no time, filled";

            w.key(Qt::Key_PageUp); // the whole of 2025
            ASSERT_EQ(canvas->itemCount(), 365);
            QRect days;
            for (int i = 0; i < canvas->itemCount(); ++i)
                days |= canvas->itemRect(i);
            EXPECT_GE(days.width(), canvas->width() * 7 / 8);
            EXPECT_GE(days.height(), canvas->height() * 2 / 3);

            int freeFrom = 0, month = 0;
            for (const ChartLabel &label : canvas->labels()) {
                if (label.rect.bottom() >= days.top())
                    continue; // a weekday's
                ++month;
                SCOPED_TRACE(month);
                EXPECT_EQ(label.text.toStdString(),
                          locale.standaloneMonthName(month, QLocale::ShortFormat).toStdString());
                const int first = int(QDate(2025, month, 1).dayOfYear()) - 1;
                EXPECT_EQ(canvas->itemAt(QPoint(label.rect.left(), canvas->itemRect(first).center().y())), first);
                EXPECT_GE(label.rect.left(), freeFrom);
                EXPECT_LE(label.rect.right(), canvas->width());
                freeFrom = label.rect.right() + 1;
            }
            EXPECT_EQ(month, 12);
        }
    }
}

// A range to the end of the calendar: the months scroll with the selection.
TEST(StatisticsChart, ARangeOfThousandsOfYearsStaysUsable)
{
    ChartWindow w(OwnFile);
    const QString path = w.t.dir.filePath(QStringLiteral("range.ini"));
    // The range starts on 2 January 2003, but the month scale still begins with the whole of
    // January, which makes that month item 0.
    writeAll(path, "[init]\nstartdata=02.01.2003\nstopdata=31.12.9999\n[data]\n15.03.2026=2\n");
    w.window->BuildStatistics(path);
    w.clickChartButton();
    EXPECT_TRUE(w.chartName().startsWith(QStringLiteral("March 2026: 2"))) << w.chartName().toStdString();
    w.key(Qt::Key_M);
    const ChartCanvas *canvas = w.chart()->canvas();
    // 7997 years of 12 months are 95964 items.
    ASSERT_EQ(canvas->itemCount(), (9999 - 2003 + 1) * 12);
    // 23 years of 12 months, plus 2 for March counted from 0, give 278.
    const int march2026 = (2026 - 2003) * 12 + 2;
    EXPECT_EQ(canvas->selectedItem(), march2026);
    // A null rectangle stands for an item outside the visible part, so the pair of checks tells
    // where the view has scrolled to.
    EXPECT_FALSE(canvas->itemRect(march2026).isNull());
    EXPECT_TRUE(canvas->itemRect(0).isNull()) << "scrolled out of view";
    EXPECT_GT(canvas->itemRect(march2026).height(), 80);
    w.key(Qt::Key_End);
    EXPECT_TRUE(w.selected().startsWith(QStringLiteral("12.9999: 0")));
    EXPECT_FALSE(canvas->itemRect(canvas->itemCount() - 1).isNull());
    // Following the selection to the last month has moved March 2026 out of view.
    EXPECT_TRUE(canvas->itemRect(march2026).isNull());
    // The year scale opens on the year of the selected month, December 9999; that is not a leap
    // year, hence 365 items.
    w.key(Qt::Key_Y);
    EXPECT_TRUE(w.chartName().startsWith(QStringLiteral("9999: 0")));
    EXPECT_EQ(w.items().size(), 365);
}

// Each fixture of the report's tests loaded with "Load File": every page of
// every scale reads as the report's JSON of its days, weeks and months.
TEST(StatisticsChart, ItsValuesAreTheReportsJson)
{
    for (const ReportFixture &f : reportFixtures) {
        SCOPED_TRACE(f.name);
        // The user's own file takes its dates in the fixture's format at the start.
        ChartWindow w("[init]\nmodernskin=1\n", f.pattern, f.decimal);
        const RegionalFormat format = RegionalFormat::fromPattern(QString::fromLatin1(f.pattern), f.decimal);
        const QString path = w.t.dir.filePath(QStringLiteral("fixture.ini"));
        writeAll(path, f.content);
        w.window->BuildStatistics(path);
        w.clickChartButton();

        const report::ReadResult read = report::readDataFile(path, format, 2026);
        ASSERT_TRUE(std::holds_alternative<report::FileDays>(read));
        const report::MergedDays merged = report::mergeDays({std::get<report::FileDays>(read)}, std::nullopt,
                                                            std::nullopt, false);
        const auto json = [&](report::Grouping by) {
            return QJsonDocument::fromJson(report::jsonText(report::rowsOf(merged, by), {})).array();
        };
        const auto value = [&](const QJsonValue &row) {
            return hoursText(row.toObject()[QStringLiteral("hours")].toDouble(), format);
        };
        const auto date = [&](const QJsonValue &row) {
            return QDate::fromString(row.toObject()[QStringLiteral("date")].toString(), Qt::ISODate);
        };

        QStringList days;
        for (const QJsonValue &row : json(report::Grouping::Day))
            days << dateText(date(row), format) + QStringLiteral(": ") + value(row);
        w.turnAll(Qt::Key_PageDown);
        EXPECT_EQ(w.turnAll(Qt::Key_PageUp).size(), days.size());
        w.key(Qt::Key_Y);
        w.turnAll(Qt::Key_PageUp);
        EXPECT_EQ(w.turnAll(Qt::Key_PageDown), days);
        w.key(Qt::Key_D);
        w.turnAll(Qt::Key_PageUp);
        EXPECT_EQ(w.turnAll(Qt::Key_PageDown), days);

        // "Week 1, 29.12.2025 to 04.01.2026: 8.25" against {"date":"2026-W01","hours":8.25}
        QStringList weeks;
        for (const QJsonValue &row : json(report::Grouping::Week)) {
            const QString label = row.toObject()[QStringLiteral("date")].toString();
            weeks << QStringLiteral("Week %1: ").arg(label.mid(6).toInt()) + value(row);
        }
        w.key(Qt::Key_W);
        QStringList shown;
        for (const QString &item : w.items())
            shown << item.left(item.indexOf(u',')) + item.mid(item.lastIndexOf(QStringLiteral(": ")));
        EXPECT_EQ(shown, weeks);

        QStringList months;
        for (const QJsonValue &row : json(report::Grouping::Month)) {
            const QDate first = QDate::fromString(row.toObject()[QStringLiteral("date")].toString() + "-01",
                                                  Qt::ISODate);
            months << monthHeaderText(first.year() * 12 + first.month() - 1, format) + QStringLiteral(": ")
                          + value(row);
        }
        w.key(Qt::Key_M);
        EXPECT_EQ(w.items(), months);
    }
}

} // namespace
} // namespace horolan::test
