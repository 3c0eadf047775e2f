#include "statistics/ChartCanvas.h"

#include "shell/SkinColours.h"
#include "timekeeping/LimitSchedule.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHelpEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>

using horolan::Bin;
using horolan::ChartPage;
using horolan::ChartScale;

namespace {

constexpr int MinimumMonthSlot = 4; // pixels; more months than fit scroll with the selection
// The year's cells take the space they are given, but a cell stays a mark of
// a day rather than a bar: neither side longer than this many times the other.
constexpr double MostStretched = 2.5;

// A bar or square as assistive technology sees it: a selectable item named
// by its date and value.
class ChartItemAccessible : public QAccessibleInterface {
public:
    ChartItemAccessible(ChartCanvas *canvas, int index) : canvas_(canvas), index_(index) {}

    // The interface holds just the canvas and an index, so both are checked at each use: the
    // canvas may be gone, or the page may have fewer items.
    bool isValid() const override { return canvas_ && index_ < canvas_->itemCount(); }
    // An item has no QObject through which Qt could find it, which is why itemAccessible registers
    // it by hand.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return canvas_ ? canvas_->window()->windowHandle() : nullptr; }
    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(canvas_.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? canvas_->itemText(index_) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = canvas_->itemRect(index_);
        // A null rectangle is a month scrolled out of view. A bar of zero hours that still has a
        // width is empty but not null, so it keeps its place on the screen.
        return r.isNull() ? QRect() : QRect(canvas_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.selectable = true;
        s.focusable = true;
        if (!isValid())
            return s;
        s.selected = index_ == canvas_->selectedItem();
        s.focused = s.selected && canvas_->hasFocus();
        s.invisible = canvas_->itemRect(index_).isNull();
        return s;
    }

private:
    QPointer<ChartCanvas> canvas_;
    int index_;
};

// The canvas: a chart whose children are its items.
class ChartCanvasAccessible : public QAccessibleWidget {
public:
    explicit ChartCanvasAccessible(ChartCanvas *canvas) : QAccessibleWidget(canvas, QAccessible::Chart) {}

    int childCount() const override { return canvas()->itemCount(); }
    QAccessibleInterface *child(int index) const override { return canvas()->itemAccessible(index); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return canvas()->indexOfItemAccessible(child);
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // A point between or outside the items gives -1, which itemAccessible turns into null.
        return canvas()->itemAccessible(canvas()->itemAt(canvas()->mapFromGlobal(QPoint(x, y))));
    }
    QAccessibleInterface *focusChild() const override
    {
        return canvas()->hasFocus() ? canvas()->itemAccessible(canvas()->selectedItem()) : nullptr;
    }

private:
    ChartCanvas *canvas() const { return static_cast<ChartCanvas *>(widget()); }
};

QAccessibleInterface *chartCanvasAccessible(const QString &className, QObject *object)
{
    // Null for other classes lets Qt go on to its other ways of finding an interface; the cast
    // relies on both the name and the widget check.
    if (className == QLatin1String("ChartCanvas") && object && object->isWidgetType())
        return new ChartCanvasAccessible(static_cast<ChartCanvas *>(object));
    return nullptr;
}

// A cell less the gap that sets it apart from its neighbours, where there is room for one.
QRect squareIn(const QRect &cell)
{
    return cell.adjusted(0, 0, cell.width() > 4 ? -1 : 0, cell.height() > 4 ? -1 : 0);
}

QColor mixed(const QColor &from, const QColor &to, double share)
{
    // Linear in each channel: share 0 gives the first colour, 1 the second, 0.5 the middle.
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * share),
                            float(from.greenF() + (to.greenF() - from.greenF()) * share),
                            float(from.blueF() + (to.blueF() - from.blueF()) * share));
}

// Day and month in the format's order, without the year: "1.12", "12/1".
QString dayMonthText(const QDate &date, const horolan::RegionalFormat &format)
{
    const QString day = QString::number(date.day()), month = QString::number(date.month());
    return format.order == horolan::RegionalFormat::Order::MonthDayYear ? month + format.dateSeparator + day
                                                                        : day + format.dateSeparator + month;
}

// Monday is 0.
int weekdayOf(qint64 julianDay)
{
    return int(julianDay - horolan::weekStartOf(julianDay));
}

// The row of a day in the year's squares, in weeks that start on firstDay
// (Qt's numbering, Monday 1).
int rowOf(qint64 julianDay, int firstDay)
{
    return (weekdayOf(julianDay) - (firstDay - 1) + 7) % 7;
}

// One line of labels, placed left to right: a label that would overlap the
// one before it, or run past the right edge, is left out, never moved.
class LabelLine {
public:
    LabelLine(std::vector<ChartLabel> &labels, const QFontMetrics &metrics, int top, int gap,
              int right = std::numeric_limits<int>::max())
        : labels_(labels), metrics_(metrics), line_(metrics.height()), top_(top), gap_(gap), right_(right)
    {}

    // From left.
    void place(int left, const QString &text, bool strong = false)
    {
        const int width = metrics_.horizontalAdvance(text);
        if (fits(left, width))
            add(left, width, text, strong);
    }
    // Centred on centre, and right of 0; a second text on the line below.
    void centre(int centre, const QString &text, const QString &below)
    {
        const int first = metrics_.horizontalAdvance(text), second = metrics_.horizontalAdvance(below);
        const int width = std::max(first, second), left = std::max(centre - width / 2, 0);
        if (!fits(left, width))
            return;
        add(left + (width - first) / 2, first, text, false);
        if (!below.isEmpty())
            labels_.push_back({QRect(left + (width - second) / 2, top_ + line_, second, line_), below, false});
        freeFrom_ = left + width + gap_;
    }

private:
    bool fits(int left, int width) const { return left >= freeFrom_ && left + width <= right_; }
    void add(int left, int width, const QString &text, bool strong)
    {
        labels_.push_back({QRect(left, top_, width, line_), text, strong});
        freeFrom_ = left + width + gap_;
    }

    std::vector<ChartLabel> &labels_;
    const QFontMetrics &metrics_;
    int line_, top_, gap_, right_;
    int freeFrom_ = std::numeric_limits<int>::min();
};

} // namespace

ChartColours modernChartColours()
{
    using namespace horolan::skin::colour;
    ChartColours c;
    c.background = Qt::black;
    c.bar = ButtonGreen;     // the label-buttons' face
    c.selected = TitleShade; // the title
    c.text = Lime;
    c.rule = EditGreen;
    c.average = Aqua;
    const QColor night(0, 40, 0); // the chart's own, darker than any window's
    c.band = night;
    c.heat = {night, FigureBackground, QColor(0, 140, 0), QColor(0, 200, 0), TitleShade};
    // Amber: apart from every green, and from the average's aqua.
    c.over = QColor(255, 170, 0);
    c.overSelected = QColor(255, 220, 120);
    return c;
}

ChartColours classicChartColours()
{
    const QPalette desktop = QApplication::palette();
    ChartColours c;
    c.background = desktop.color(QPalette::Base);
    c.bar = desktop.color(QPalette::Highlight);
    c.selected = desktop.color(QPalette::Highlight).darker(170);
    c.text = desktop.color(QPalette::Text);
    c.rule = desktop.color(QPalette::Midlight);
    c.average = desktop.color(QPalette::Link);
    c.band = desktop.color(QPalette::AlternateBase);
    c.heat[0] = desktop.color(QPalette::Button);
    for (int level = 1; level <= 4; ++level)
        c.heat[std::size_t(level)] = mixed(c.background, c.bar, 0.25 * level);
    // A red that holds on a light and on a dark base, and apart from the highlight's hue.
    c.over = QColor(210, 60, 30);
    c.overSelected = c.over.darker(160);
    return c;
}

ChartCanvas::ChartCanvas(QWidget *parent) : QWidget(parent), colours_(modernChartColours())
{
    // The static makes the factory install once per process, with the first canvas, however many
    // are created.
    static const bool registered = (QAccessible::installFactory(chartCanvasAccessible), true);
    Q_UNUSED(registered);
    setObjectName(QStringLiteral("ChartCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the widget before painting, so paintEvent must fill the whole rectangle
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

ChartCanvas::~ChartCanvas()
{
    // The items are registered by hand and belong to no QObject, so they have to be released here.
    dropItemAccessibles();
}

void ChartCanvas::setBrowser(const horolan::ChartBrowser *browser)
{
    // Page and selection are read through this pointer at each use, so it must stay valid while
    // set. Null is allowed and gives an empty page.
    browser_ = browser;
    pageChanged();
}

void ChartCanvas::setTexts(const horolan::RegionalFormat &format, horolan::CellFormat cellFormat)
{
    // The axis width is measured from formatted hours, so a new format reaches the layout at the
    // next pageChanged or resize.
    format_ = format;
    cellFormat_ = cellFormat;
}

void ChartCanvas::setColours(const ChartColours &colours)
{
    colours_ = colours;
    // Colours move nothing, so a repaint is enough.
    update();
}

void ChartCanvas::setLimits(double dailyHours, double weeklyHours)
{
    if (dailyHours == dailyLimit_ && weeklyHours == weeklyLimit_)
        return;
    dailyLimit_ = dailyHours;
    weeklyLimit_ = weeklyHours;
    layOut();
    update();
}

double ChartCanvas::pageLimit() const
{
    switch (page().scale) {
    case ChartScale::Days: return dailyLimit_;
    case ChartScale::Weeks: return weeklyLimit_;
    case ChartScale::Months:
    case ChartScale::Year: break;
    }
    return 0;
}

bool ChartCanvas::isOverLimit(int index) const
{
    if (index < 0 || index >= itemCount())
        return false;
    // The year's squares are days.
    const double limit = page().scale == ChartScale::Year ? dailyLimit_ : pageLimit();
    return limit > 0 && horolan::limits::isOverLimit(page().bins[std::size_t(index)].hours, limit);
}

const ChartPage &ChartCanvas::page() const
{
    // The static page lives on, so callers can keep the reference and need no check for a missing
    // browser.
    static const ChartPage none;
    return browser_ ? browser_->page() : none;
}

int ChartCanvas::itemCount() const
{
    return int(page().bins.size());
}

int ChartCanvas::selectedItem() const
{
    return browser_ ? browser_->selected() : -1;
}

QString ChartCanvas::itemText(int index) const
{
    if (index < 0 || index >= itemCount())
        return {};
    const QString text = horolan::chartItemText(page().scale, page().bins[std::size_t(index)], format_, cellFormat_);
    return isOverLimit(index) ? text + QStringLiteral(", over the limit") : text;
}

QRect ChartCanvas::itemRect(int index) const
{
    // Checked against the last layout, not the page, because the rectangles belong to the page
    // that was laid out.
    return index >= 0 && index < int(rects_.size()) ? rects_[std::size_t(index)] : QRect();
}

int ChartCanvas::itemAt(const QPoint &point) const
{
    // Searches the full columns rather than the bars, so a short or empty bar can still be hit
    // above its top or on its label. Months out of view have null columns, which contain no point.
    for (int i = 0; i < int(columns_.size()); ++i)
        if (columns_[std::size_t(i)].contains(point))
            return i;
    return -1;
}

QAccessibleInterface *ChartCanvas::itemAccessible(int index) const
{
    if (index < 0 || index >= itemCount())
        return nullptr;
    // Items are made when first asked for; unfilled places stay null. The index can stand for the
    // item because pageChanged drops the old ones before a new page is used.
    if (accessibles_.size() != std::size_t(itemCount()))
        accessibles_.resize(std::size_t(itemCount()), nullptr);
    QAccessibleInterface *&item = accessibles_[std::size_t(index)];
    if (!item) {
        item = new ChartItemAccessible(const_cast<ChartCanvas *>(this), index);
        // Registration gives the item the id by which dropItemAccessibles later deletes it.
        QAccessible::registerAccessibleInterface(item);
    }
    return item;
}

int ChartCanvas::indexOfItemAccessible(const QAccessibleInterface *item) const
{
    const auto found = std::find(accessibles_.begin(), accessibles_.end(), item);
    // A null argument would match the first unfilled place, so it is turned away explicitly.
    return found == accessibles_.end() || !item ? -1 : int(found - accessibles_.begin());
}

void ChartCanvas::dropItemAccessibles()
{
    // Deleting through the id frees the interface and also removes it from Qt's registry, so no id
    // is left pointing at a deleted item.
    for (QAccessibleInterface *item : accessibles_)
        if (item)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(item));
    accessibles_.clear();
}

void ChartCanvas::pageChanged()
{
    // The old items go first: once the reorder is announced, assistive technology may ask for
    // children and must get those of the new page.
    dropItemAccessibles();
    firstSlot_ = -1; // the months scale opens on its latest months
    layOut();
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent reorder(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&reorder);
    }
    selectionChanged();
}

void ChartCanvas::selectionChanged()
{
    if (page().scale == ChartScale::Months) {
        // Bars move with the selection only when the months scroll. The repeated
        // keepSelectionInView inside layOutBars then finds the selection in view and changes
        // nothing.
        const int before = firstSlot_;
        keepSelectionInView();
        if (firstSlot_ != before)
            layOutBars();
    }
    update();
    // Without a listener no accessible item is created just to report the focus.
    if (QAccessible::isActive() && hasFocus()) {
        if (QAccessibleInterface *item = itemAccessible(selectedItem())) {
            QAccessibleEvent focus(item, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
    }
}

void ChartCanvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The number of months that fit depends on the width, so a resize may also scroll.
    layOut();
}

// Places an item by its date, since the bins may begin after the period does: if the first bin is
// the 10th day, index 0 goes to slot 9. A week's bin may begin in midweek; a Thursday in the third
// week is taken back to its Monday, 14 days in, slot 2. Months are placed by index.
int ChartCanvas::slotOf(int index) const
{
    const ChartPage &p = page();
    const Bin &bin = p.bins[std::size_t(index)];
    switch (p.scale) {
    case ChartScale::Days: return int(bin.first - p.periodFirst);
    case ChartScale::Weeks: return int((horolan::weekStartOf(bin.first) - p.periodFirst) / 7);
    case ChartScale::Months:
    case ChartScale::Year: break;
    }
    return index;
}

void ChartCanvas::keepSelectionInView()
{
    // With 60 months and 40 shown, the chart opens at slot 20. Selecting month 5 scrolls to 5;
    // selecting 45 then scrolls to 45 - 40 + 1 = 6, just far enough to show it last. No selection
    // counts as item 0.
    const int selected = std::max(0, selectedItem());
    if (firstSlot_ < 0)
        firstSlot_ = slotCount_ - shownSlots_;
    if (selected < firstSlot_)
        firstSlot_ = selected;
    if (selected >= firstSlot_ + shownSlots_)
        firstSlot_ = selected - shownSlots_ + 1;
    // Pulls the view back when a wider window shows more months than remain to the right.
    firstSlot_ = std::clamp(firstSlot_, 0, std::max(0, slotCount_ - shownSlots_));
}

void ChartCanvas::layOut()
{
    if (page().scale == ChartScale::Year)
        layOutSquares();
    else
        layOutBars();
}

void ChartCanvas::layOutBars()
{
    const ChartPage &p = page();
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    // The limit's line stays in view above the bars.
    const double highest = std::max(p.largest, pageLimit());
    const double step = horolan::chartAxisStep(highest);
    scaleTop_ = highest > 0 ? std::ceil(highest / step) * step : 1;
    int axisWidth = 0;
    for (double value = 0; value <= scaleTop_ + step / 2; value += step)
        axisWidth = std::max(axisWidth, metrics.horizontalAdvance(horolan::hoursText(value, format_)));
    const int labelRows = p.scale == ChartScale::Weeks ? 2 : 1;
    const int top = line / 2 + 2;
    int rightMargin = 6;
    if (p.scale == ChartScale::Months && !p.bins.empty()) {
        // The latest year's number stands from its January: room for it
        // beyond the last bar when that year has few months yet.
        const QDate last = QDate::fromJulianDay(p.bins.back().first);
        rightMargin = std::max(rightMargin, metrics.horizontalAdvance(QString::number(last.year()))
                                                - last.month() * MinimumMonthSlot);
    }
    plot_ = QRect(axisWidth + 6, top, std::max(1, width() - axisWidth - 6 - rightMargin),
                  std::max(1, height() - top - labelRows * line - 5));

    switch (p.scale) {
    case ChartScale::Days: slotCount_ = int(p.periodLast - p.periodFirst + 1); break;
    case ChartScale::Weeks: slotCount_ = int((p.periodLast - p.periodFirst + 1) / 7); break;
    case ChartScale::Months:
    case ChartScale::Year: slotCount_ = int(p.bins.size()); break;
    }
    shownSlots_ = slotCount_;
    if (p.scale == ChartScale::Months) {
        shownSlots_ = std::clamp(plot_.width() / MinimumMonthSlot, 1, std::max(1, slotCount_));
        keepSelectionInView();
    } else {
        firstSlot_ = 0;
    }
    rects_.assign(std::size_t(itemCount()), QRect());
    columns_.assign(std::size_t(itemCount()), QRect());
    labels_.clear();
    if (shownSlots_ <= 0)
        return;
    const int baseline = plot_.top() + plot_.height();
    for (int i = 0; i < itemCount(); ++i) {
        const int shown = slotOf(i) - firstSlot_;
        if (shown < 0 || shown >= shownSlots_)
            continue;
        const int left = plot_.left() + shown * plot_.width() / shownSlots_;
        const int slot = plot_.left() + (shown + 1) * plot_.width() / shownSlots_ - left;
        const int barWidth = slot >= 3 ? std::max(1, slot * 7 / 10) : slot;
        const double hours = std::clamp(p.bins[std::size_t(i)].hours / scaleTop_, 0.0, 1.0);
        const int h = int(std::lround(hours * plot_.height()));
        rects_[std::size_t(i)] = QRect(left + (slot - barWidth) / 2, baseline - h, barWidth, h);
        columns_[std::size_t(i)] = QRect(left, plot_.top(), slot, height() - plot_.top());
    }
    layOutBarLabels();
}

void ChartCanvas::layOutBarLabels()
{
    const ChartPage &p = page();
    if (p.bins.empty())
        return;
    const QFontMetrics metrics = fontMetrics();
    const auto columnLeft = [&](int shown) { return plot_.left() + shown * plot_.width() / shownSlots_; };
    LabelLine line(labels_, metrics, plot_.top() + plot_.height() + 3, 4);
    // Days and weeks: centred under their columns, as many as fit side by side.
    const auto centred = [&](int shown, const QString &first, const QString &second) {
        line.centre(columnLeft(shown) + (columnLeft(shown + 1) - columnLeft(shown)) / 2, first, second);
    };
    if (p.scale == ChartScale::Days) {
        for (int shown = 0; shown < shownSlots_; ++shown)
            centred(shown, QString::number(firstSlot_ + shown + 1), QString());
        return;
    }
    if (p.scale == ChartScale::Weeks) {
        for (int shown = 0; shown < shownSlots_; ++shown) {
            const qint64 monday = p.periodFirst + 7 * qint64(firstSlot_ + shown);
            centred(shown, QString::number(horolan::isoWeekOf(monday).week),
                    dayMonthText(QDate::fromJulianDay(monday), format_));
        }
        return;
    }
    // Months: a year's number from its January, or from its first month in
    // view, kept within the canvas. A year begun in view with too few months
    // for its number gives way to the next January's.
    LabelLine years(labels_, metrics, plot_.top() + plot_.height() + 3, 4, width());
    const int currentYear = p.markedFirst <= p.markedLast ? horolan::yearOfDay(p.bins[std::size_t(p.markedFirst)].first)
                                                          : 0;
    for (int shown = 0; shown < shownSlots_; ++shown) {
        const QDate month = QDate::fromJulianDay(p.bins[std::size_t(firstSlot_ + shown)].first);
        if (month.month() != 1 && shown != 0)
            continue;
        const QString text = QString::number(month.year());
        const int left = columnLeft(shown), textWidth = metrics.horizontalAdvance(text);
        const int nextJanuary = shown + 13 - month.month();
        if (month.month() != 1 && nextJanuary < shownSlots_ && columnLeft(nextJanuary) < left + textWidth + 4)
            continue;
        years.place(left, text, month.year() == currentYear);
    }
}

void ChartCanvas::layOutSquares()
{
    const ChartPage &p = page();
    const QFontMetrics metrics = fontMetrics();
    const QLocale locale;
    int labelWidth = 0;
    for (int day = 1; day <= 7; ++day)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(locale.dayName(day, QLocale::ShortFormat)));
    firstWeekday_ = int(locale.firstDayOfWeek());
    firstColumnDay_ = p.periodFirst - rowOf(p.periodFirst, firstWeekday_);
    const int columns = int((p.periodLast - firstColumnDay_) / 7) + 1;
    const int top = metrics.height() + 2;
    // Under the squares, a line for the selected day.
    plot_ = QRect(labelWidth + 6, top, std::max(1, width() - labelWidth - 10),
                  std::max(1, height() - top - metrics.height() - 8));
    const double across = plot_.width() / double(columns), down = plot_.height() / 7.0;
    columnWidth_ = std::max(2.0, std::min(across, down * MostStretched));
    rowHeight_ = std::max(2.0, std::min(down, across * MostStretched));
    rects_.assign(std::size_t(itemCount()), QRect());
    columns_.assign(std::size_t(itemCount()), QRect());
    for (int i = 0; i < itemCount(); ++i) {
        const QRect cell = cellOf(p.bins[std::size_t(i)].first);
        rects_[std::size_t(i)] = squareIn(cell);
        columns_[std::size_t(i)] = cell;
    }
    layOutOutside(columns);
    labels_.clear();
    layOutSquareLabels();
}

QRect ChartCanvas::cellOf(qint64 julianDay) const
{
    const qint64 column = (julianDay - firstColumnDay_) / 7;
    const int row = rowOf(julianDay, firstWeekday_);
    const auto at = [](int from, qint64 index, double size) { return from + int(std::lround(double(index) * size)); };
    const int left = at(plot_.left(), column, columnWidth_), top = at(plot_.top(), row, rowHeight_);
    return QRect(left, top, at(plot_.left(), column + 1, columnWidth_) - left,
                 at(plot_.top(), row + 1, rowHeight_) - top);
}

// Days of the year outside the file's range: the calendar's shape only, each
// an empty square framed in the gaps around it, apart from every shade of a
// day in it. The frames go as lines between the columns and between the
// rows: a frame a day costs as much as the rest of the page.
void ChartCanvas::layOutOutside(int columns)
{
    const ChartPage &p = page();
    outside_.clear();
    if (p.bins.empty())
        return;
    const qint64 firstKept = p.bins.front().first, lastKept = p.bins.back().first;
    const auto dayAt = [&](int column, int row) { return firstColumnDay_ + 7 * qint64(column) + row; };
    const auto outside = [&](int column, int row) {
        const qint64 day = dayAt(column, row);
        return row >= 0 && row < 7 && day >= p.periodFirst && day <= p.periodLast
               && (day < firstKept || day > lastKept);
    };
    // Calls line(first, last) for each run of cells of a line that some
    // outside day borders.
    const auto runs = [](int count, const auto &borders, const auto &line) {
        for (int i = 0; i < count; ++i) {
            if (!borders(i))
                continue;
            int last = i;
            while (last + 1 < count && borders(last + 1))
                ++last;
            line(i, last);
            i = last;
        }
    };
    for (int between = 0; between <= columns; ++between) {
        const int column = std::min(between, columns - 1);
        runs(
            7, [&](int row) { return outside(between - 1, row) || outside(between, row); },
            [&](int from, int to) {
                const QRect first = cellOf(dayAt(column, from)), last = cellOf(dayAt(column, to));
                const int x = between < columns ? first.left() - 1 : first.right();
                outside_.push_back(QRect(x, first.top() - 1, 1, last.bottom() - first.top() + 2));
            });
    }
    for (int between = 0; between <= 7; ++between) {
        const int row = std::min(between, 6);
        runs(
            columns, [&](int column) { return outside(column, between - 1) || outside(column, between); },
            [&](int from, int to) {
                const QRect first = cellOf(dayAt(from, row)), last = cellOf(dayAt(to, row));
                const int y = between < 7 ? first.top() - 1 : first.bottom();
                outside_.push_back(QRect(first.left() - 1, y, last.right() - first.left() + 2, 1));
            });
    }
}

void ChartCanvas::layOutSquareLabels()
{
    const ChartPage &p = page();
    if (p.bins.empty())
        return;
    const QFontMetrics metrics = fontMetrics();
    const QLocale locale;
    const int line = metrics.height();
    // The months over the columns of their first days: the short names when
    // every one fits before the next, the narrow ones otherwise. Names that
    // stand alone take the standalone forms ("Mär", where a date has "März").
    constexpr int gap = 3;
    const int year = horolan::yearOfDay(p.periodFirst);
    std::array<int, 12> lefts{};
    for (int month = 1; month <= 12; ++month)
        lefts[std::size_t(month - 1)] = cellOf(horolan::julianDayOf(year, month, 1)).left();
    const auto names = [&](QLocale::FormatType format) {
        std::array<QString, 12> texts;
        for (int month = 1; month <= 12; ++month)
            texts[std::size_t(month - 1)] = locale.standaloneMonthName(month, format);
        return texts;
    };
    std::array<QString, 12> texts = names(QLocale::ShortFormat);
    for (std::size_t m = 0; m < 12; ++m) {
        const int end = m < 11 ? lefts[m + 1] - gap : width();
        if (lefts[m] + metrics.horizontalAdvance(texts[m]) > end) {
            texts = names(QLocale::NarrowFormat);
            break;
        }
    }
    LabelLine months(labels_, metrics, 0, gap, width());
    for (std::size_t m = 0; m < 12; ++m)
        months.place(lefts[m], texts[m]);

    // Every other weekday when the rows are lower than a line of text.
    const int every = rowHeight_ >= line ? 1 : 2;
    for (int row = every - 1; row < 7; row += every) {
        const int weekday = (firstWeekday_ - 1 + row) % 7 + 1;
        const QRect cell = cellOf(firstColumnDay_ + row);
        const QString name = locale.dayName(weekday, QLocale::ShortFormat);
        const int nameWidth = metrics.horizontalAdvance(name);
        labels_.push_back(
            {QRect(plot_.left() - 4 - nameWidth, cell.top() + (cell.height() - line) / 2, nameWidth, line), name});
    }
}

void ChartCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), colours_.background);
    painter.setPen(colours_.text);
    // The early return matters below: paintSquares takes the first and last bin without asking
    // whether there is one.
    if (page().bins.empty()) {
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("No days"));
        return;
    }
    if (page().scale == ChartScale::Year)
        paintSquares(painter);
    else
        paintBars(painter);
}

void ChartCanvas::paintBars(QPainter &painter) const
{
    const ChartPage &p = page();
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    const int baseline = plot_.top() + plot_.height();
    const auto columnLeft = [&](int shown) { return plot_.left() + shown * plot_.width() / shownSlots_; };
    const auto yOf = [&](double hours) {
        return baseline - int(std::lround(std::clamp(hours / scaleTop_, 0.0, 1.0) * plot_.height()));
    };

    if (p.scale == ChartScale::Months && p.markedFirst <= p.markedLast) {
        const int from = std::max(p.markedFirst - firstSlot_, 0),
                  to = std::min(p.markedLast - firstSlot_ + 1, shownSlots_);
        if (from < to)
            painter.fillRect(QRect(columnLeft(from), plot_.top(), columnLeft(to) - columnLeft(from), plot_.height()),
                             colours_.band);
    }

    const double step = horolan::chartAxisStep(std::max(p.largest, pageLimit()));
    for (double value = 0; value <= scaleTop_ + step / 2; value += step) {
        const int y = yOf(value);
        painter.setPen(colours_.rule);
        painter.drawLine(plot_.left(), y, plot_.right(), y);
        painter.setPen(colours_.text);
        painter.drawText(QRect(0, y - line / 2, plot_.left() - 4, line), Qt::AlignRight | Qt::AlignVCenter,
                         horolan::hoursText(value, format_));
    }

    const int selected = selectedItem();
    for (int i = 0; i < itemCount(); ++i) {
        const QRect &bar = rects_[std::size_t(i)];
        if (bar.isEmpty())
            continue;
        if (isOverLimit(i))
            painter.fillRect(bar, i == selected ? colours_.overSelected : colours_.over);
        else
            painter.fillRect(bar, i == selected ? colours_.selected : colours_.bar);
    }
    if (const QRect column = columns_.empty() || selected < 0 ? QRect() : columns_[std::size_t(selected)];
        !column.isNull())
        painter.fillRect(QRect(column.left(), baseline + 1, column.width(), 2), colours_.selected);

    if (p.scale == ChartScale::Weeks && p.fullWeeks > 0) {
        QPen dashed(colours_.average, 1, Qt::DashLine);
        painter.setPen(dashed);
        const int y = yOf(p.average);
        painter.drawLine(plot_.left(), y, plot_.right(), y);
    }
    if (const double limit = pageLimit(); limit > 0) {
        // Longer dashes than the average's, over the bars.
        QPen dashed(colours_.over, 1, Qt::CustomDashLine);
        dashed.setDashPattern({6, 3});
        painter.setPen(dashed);
        const int y = yOf(limit);
        painter.drawLine(plot_.left(), y, plot_.right(), y);
    }

    paintLabels(painter);
}

void ChartCanvas::paintLabels(QPainter &painter) const
{
    // At the baseline: each box is its text's own, and a text laid out in a
    // box costs several times as much.
    const int ascent = fontMetrics().ascent();
    for (const ChartLabel &label : labels_) {
        painter.setPen(label.strong ? colours_.selected : colours_.text);
        painter.drawText(QPoint(label.rect.left(), label.rect.top() + ascent), label.text);
    }
}

void ChartCanvas::paintSquares(QPainter &painter) const
{
    const ChartPage &p = page();
    for (const QRect &edge : outside_)
        painter.fillRect(edge, colours_.rule);

    const int selected = selectedItem();
    for (int i = 0; i < itemCount(); ++i) {
        const double hours = p.bins[std::size_t(i)].hours;
        const int level = hours > 0 && p.largest > 0 ? std::clamp(int(std::ceil(hours / p.largest * 4)), 1, 4) : 0;
        painter.fillRect(rects_[std::size_t(i)], isOverLimit(i) ? colours_.over : colours_.heat[std::size_t(level)]);
    }
    if (selected >= 0) {
        painter.setPen(colours_.selected);
        painter.drawRect(rects_[std::size_t(selected)].adjusted(-1, -1, 0, 0));
    }

    paintLabels(painter);
    if (selected >= 0) {
        const int line = fontMetrics().height();
        const int below = plot_.top() + int(std::lround(7 * rowHeight_)) + 4;
        painter.setPen(colours_.text);
        painter.drawText(QRect(plot_.left(), below, plot_.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                         itemText(selected));
    }
}

void ChartCanvas::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const int index = itemAt(event->position().toPoint());
    // Other buttons take the focus but choose no item.
    if (index >= 0 && event->button() == Qt::LeftButton)
        emit itemClicked(index);
    event->accept();
}

bool ChartCanvas::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = itemAt(help->pos());
        if (index >= 0) {
            // Given the column's rectangle, Qt hides the tip once the pointer leaves it, so a
            // neighbouring item can show its own.
            QToolTip::showText(help->globalPos(), itemText(index), this, columns_[std::size_t(index)]);
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}
