#pragma once

#include "statistics/ChartPages.h"

#include <QDate>
#include <QWidget>

class ChartCanvas;
class QButtonGroup;
class QLabel;
class QToolButton;

// The statistics window's chart: a selector of the four scales, the
// previous and next month or year around the page's caption, and the bars.
// Keys: D, W, M, Y (or 1 to 4) choose the scale; the arrows, Home and End
// move the selection; Page Up and Page Down turn the month or year.
class StatisticsChart : public QWidget {
    Q_OBJECT
public:
    explicit StatisticsChart(QWidget *parent = nullptr);

    // What the grid shows, in its format. Keeps the scale, and the page
    // while its day is still in the file's range.
    void setStatistics(const horolan::Statistics &statistics, QDate today);
    // Back on today, as the view opens.
    void reopen();
    void setModernSkin(bool modern);
    // 0 for none.
    void setLimits(int dailyMinutes, int weeklyMinutes);

    const horolan::ChartBrowser &browser() const { return browser_; }
    ChartCanvas *canvas() const { return ChartCanvas1; }
    void setScale(horolan::ChartScale scale);
    void turn(int direction);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void pageChanged();
    void selectionChanged();
    void moveSelection(int by);
    QString caption() const;

    horolan::ChartBrowser browser_;
    horolan::RegionalFormat format_;
    horolan::CellFormat cellFormat_ = horolan::CellFormat::Hours;
    QButtonGroup *scales_;
    QToolButton *ChartDays;
    QToolButton *ChartWeeks;
    QToolButton *ChartMonths;
    QToolButton *ChartYear;
    QToolButton *ChartPrevious;
    QToolButton *ChartNext;
    QLabel *ChartCaption;
    ChartCanvas *ChartCanvas1;
};
