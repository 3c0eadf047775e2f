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

    template <class T> T *control(const char *name) const { return window->findChild<T *>(QLatin1String(name)); }
    StatisticsChart *chart() const { return control<StatisticsChart>("StatisticsChart"); }
    QTableView *grid() const { return control<QTableView>("StringGrid1"); }
    void clickChartButton() const { QTest::mouseClick(control<QLabel>("LabelCenter14"), Qt::LeftButton); }
    void key(Qt::Key key) const { QTest::keyClick(chart()->canvas(), key); }

    // What a screen reader reads: the chart's name and its items' names.
    QString chartName() const { return QAccessible::queryAccessibleInterface(chart()->canvas())->text(QAccessible::Name); }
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
    for (const Skin &s : {Skin{false, 103, QApplication::palette().color(QPalette::Base)}, Skin{true, 133, Qt::black}}) {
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
        {Qt::Key_W, "Average 5.25 a week", 3, "Week 11, 09.03.2026 to 15.03.2026: "},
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

// A range to the end of the calendar: the months scroll with the selection.
TEST(StatisticsChart, ARangeOfThousandsOfYearsStaysUsable)
{
    ChartWindow w(OwnFile);
    const QString path = w.t.dir.filePath(QStringLiteral("range.ini"));
    writeAll(path, "[init]\nstartdata=02.01.2003\nstopdata=31.12.9999\n[data]\n15.03.2026=2\n");
    w.window->BuildStatistics(path);
    w.clickChartButton();
    EXPECT_TRUE(w.chartName().startsWith(QStringLiteral("March 2026: 2"))) << w.chartName().toStdString();
    w.key(Qt::Key_M);
    const ChartCanvas *canvas = w.chart()->canvas();
    ASSERT_EQ(canvas->itemCount(), (9999 - 2003 + 1) * 12);
    const int march2026 = (2026 - 2003) * 12 + 2;
    EXPECT_EQ(canvas->selectedItem(), march2026);
    EXPECT_FALSE(canvas->itemRect(march2026).isNull());
    EXPECT_TRUE(canvas->itemRect(0).isNull()) << "scrolled out of view";
    EXPECT_GT(canvas->itemRect(march2026).height(), 80);
    w.key(Qt::Key_End);
    EXPECT_TRUE(w.selected().startsWith(QStringLiteral("12.9999: 0")));
    EXPECT_FALSE(canvas->itemRect(canvas->itemCount() - 1).isNull());
    EXPECT_TRUE(canvas->itemRect(march2026).isNull());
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
        const report::MergedDays merged =
            report::mergeDays({std::get<report::FileDays>(read)}, std::nullopt, std::nullopt, false);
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
            const QDate first = QDate::fromString(row.toObject()[QStringLiteral("date")].toString() + "-01", Qt::ISODate);
            months << monthHeaderText(first.year() * 12 + first.month() - 1, format) + QStringLiteral(": ") + value(row);
        }
        w.key(Qt::Key_M);
        EXPECT_EQ(w.items(), months);
    }
}

} // namespace
} // namespace horolan::test
