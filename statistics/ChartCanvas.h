#pragma once

#include "statistics/ChartPages.h"

#include <QColor>
#include <QRect>
#include <QWidget>

#include <array>
#include <vector>

class QAccessibleInterface;

// The chart's colours in one skin.
struct ChartColours {
    QColor background, bar, selected, text, rule, average, band;
    QColor over, overSelected;  // a day or week over its limit, and its limit's line
    std::array<QColor, 5> heat; // a day without time, then four shades up to the year's longest day
};
// The greens of the title strip on black.
ChartColours modernChartColours();
// The desktop's palette.
ChartColours classicChartColours();

// A text beside the bars or squares, and the box it is drawn in.
struct ChartLabel {
    QRect rect;
    QString text;
    bool strong = false; // the current year's
};

// The bars or squares of a chart page, drawn with QPainter. Each one is an
// accessible child named by its date and value, which its tooltip shows too;
// the selected one is the focused child. Keys go to the parent.
class ChartCanvas : public QWidget {
    Q_OBJECT
public:
    explicit ChartCanvas(QWidget *parent = nullptr);
    ~ChartCanvas() override;

    // The browser whose page is drawn; it outlives the canvas.
    void setBrowser(const horolan::ChartBrowser *browser);
    void setTexts(const horolan::RegionalFormat &format, horolan::CellFormat cellFormat);
    void setColours(const ChartColours &colours);
    // In hours, 0 for none: the daily limit on the days and the year, the weekly one on the weeks.
    void setLimits(double dailyHours, double weeklyHours);
    // After the browser's page, or only its selection, changed.
    void pageChanged();
    void selectionChanged();

    int itemCount() const;
    int selectedItem() const;
    bool isOverLimit(int index) const;
    QString itemText(int index) const;
    // The bar (its height from its hours) or the square, in the canvas; empty
    // when scrolled out of view.
    QRect itemRect(int index) const;
    // The item whose column or square holds the point; -1 for none.
    int itemAt(const QPoint &point) const;
    // The days, weeks or years under the bars; the months and weekdays beside the squares.
    const std::vector<ChartLabel> &labels() const { return labels_; }
    QAccessibleInterface *itemAccessible(int index) const;
    int indexOfItemAccessible(const QAccessibleInterface *item) const;

signals:
    void itemClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void layOut();
    void layOutBars();
    void layOutBarLabels();
    void layOutSquares();
    void layOutOutside(int columns);
    void layOutSquareLabels();
    QRect cellOf(qint64 julianDay) const;
    void keepSelectionInView();
    void dropItemAccessibles();
    void paintBars(class QPainter &painter) const;
    void paintSquares(class QPainter &painter) const;
    void paintLabels(class QPainter &painter) const;
    const horolan::ChartPage &page() const;
    int slotOf(int index) const;
    double pageLimit() const; // of the page's scale; 0 for none

    const horolan::ChartBrowser *browser_ = nullptr;
    horolan::RegionalFormat format_;
    horolan::CellFormat cellFormat_ = horolan::CellFormat::Hours;
    ChartColours colours_;
    double dailyLimit_ = 0, weeklyLimit_ = 0;

    QRect plot_;
    double scaleTop_ = 1;
    int slotCount_ = 0;                  // columns of the bar scales
    int firstSlot_ = 0, shownSlots_ = 0; // the months in view
    qint64 firstColumnDay_ = 0;          // the year's squares: the first day of column 0
    int firstWeekday_ = 1;               // of the rows, Monday 1
    double columnWidth_ = 0, rowHeight_ = 0;
    std::vector<QRect> rects_;   // per bin
    std::vector<QRect> columns_; // per bin: where a pointer finds it
    std::vector<QRect> outside_; // the frames of the year's days outside the file's range
    std::vector<ChartLabel> labels_;
    mutable std::vector<QAccessibleInterface *> accessibles_;
};
