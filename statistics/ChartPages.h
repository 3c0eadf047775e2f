#pragma once

#include "statistics/DayBins.h"
#include "statistics/StatisticsBuilder.h"

#include <QDate>
#include <QString>

#include <memory>
#include <vector>

namespace horolan {

enum class ChartScale { Days, Weeks, Months, Year };

// What one view of the chart shows: the bins of one scale and period.
struct ChartPage {
    ChartScale scale = ChartScale::Days;
    // The whole period shown: a month, a year, the weeks of the last year, or
    // every month of the file; its bins are those within the file's range.
    qint64 periodFirst = 1, periodLast = 0;
    std::vector<Bin> bins;
    double largest = 0;
    // On the weeks scale: the mean of the weeks shown that are whole, all
    // seven days within the file's range and ended before today, and how
    // many those are. A week begun or cut by the range would pull it down.
    double average = 0;
    int fullWeeks = 0;
    // The bins of the current year on the months scale; none when last < first.
    int markedFirst = 0, markedLast = -1;
    bool hasPrevious = false, hasNext = false;
};

// Which page of the chart is shown and which bar or square is selected. The
// selection is a day: a scale shows the bin that holds it, the days scale
// its month and the year scale its year, so a change of scale keeps the
// place. The weeks scale shows the 52 weeks up to the current one.
class ChartBrowser {
public:
    ChartBrowser();

    // The days to draw, and today (held within their range: a file that ends
    // before today opens on its last month). Keeps the scale, and the
    // selected day while it is still in the range.
    void setHistory(std::shared_ptr<const DayHistory> history, QDate today);
    // Back to today, as at an opening.
    void reopen();
    void setScale(ChartScale scale);
    // The previous or next month (days) or year (year, months): the same day
    // there, or the nearest within the range. False where there is none.
    bool turn(int direction);
    // By bins on the page, or by days on the year's squares; held within the page.
    void moveSelection(int by);
    void select(int index);

    ChartScale scale() const { return scale_; }
    const ChartPage &page() const { return page_; }
    // The selected bin of the page; -1 when it has none.
    int selected() const { return selected_; }
    const DayHistory &history() const { return *history_; }

private:
    void build();
    void selectDay(qint64 day);
    void markYearSteps();

    std::shared_ptr<const DayHistory> history_;
    qint64 today_ = 0;         // held within the range
    qint64 calendarToday_ = 0; // as given: a file may end before it
    qint64 selectedDay_ = 0;
    ChartScale scale_ = ChartScale::Days;
    ChartPage page_;
    int selected_ = -1;
};

// What a bar or square reads as, in the window's format: "01.12.2026: 6.27",
// "Week 49, 01.12.2026 to 07.12.2026: 12.5", "12.2026: 150.2".
QString chartItemText(ChartScale scale, const Bin &bin, const RegionalFormat &format, CellFormat cellFormat);

// A step of 1, 2 or 5 times a power of ten that cuts 0..top into at most
// five parts; 1 when top is not above 0.
double chartAxisStep(double top);

} // namespace horolan
