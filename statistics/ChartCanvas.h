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
    std::array<QColor, 5> heat; // a day without time, then four shades up to the year's longest day
};
// The greens of the title strip on black.
ChartColours modernChartColours();
// The desktop's palette.
ChartColours classicChartColours();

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
    // After the browser's page, or only its selection, changed.
    void pageChanged();
    void selectionChanged();

    int itemCount() const;
    int selectedItem() const;
    QString itemText(int index) const;
    // The bar (its height from its hours) or the square, in the canvas; empty
    // when scrolled out of view.
    QRect itemRect(int index) const;
    // The item whose column or square holds the point; -1 for none.
    int itemAt(const QPoint &point) const;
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
    void layOutSquares();
    void keepSelectionInView();
    void dropItemAccessibles();
    void paintBars(class QPainter &painter) const;
    void paintSquares(class QPainter &painter) const;
    const horolan::ChartPage &page() const;
    int slotOf(int index) const;

    const horolan::ChartBrowser *browser_ = nullptr;
    horolan::RegionalFormat format_;
    horolan::CellFormat cellFormat_ = horolan::CellFormat::Hours;
    ChartColours colours_;

    QRect plot_;
    double scaleTop_ = 1;
    int slotCount_ = 0;             // columns of the bar scales
    int firstSlot_ = 0, shownSlots_ = 0; // the months in view
    qint64 firstColumnDay_ = 0;     // the year's squares: the first day of column 0
    int cell_ = 0;
    std::vector<QRect> rects_;      // per bin
    std::vector<QRect> columns_;    // per bin: where a pointer finds it
    mutable std::vector<QAccessibleInterface *> accessibles_;
};
