/*
 * Sets a row of scale buttons, paging arrows and a caption above a canvas that shows the hours of
 * a ChartBrowser page. The browser holds the scale, the page and the selection, and the canvas is
 * given a pointer to it. Clicks and keys change the browser first; pageChanged or selectionChanged
 * then brings the arrows, caption and canvas up to date from it, so they have to be called after
 * the change. setStatistics supplies the days and the text formats, and the caption forms its
 * totals from the same days through binsOf.
 */
#include "statistics/StatisticsChart.h"

#include "shell/SkinColours.h"
#include "shell/Fonts.h"
#include "statistics/ChartCanvas.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QToolButton>

#include <cmath>

using horolan::ChartScale;

namespace {

constexpr int SelectorHeight = 18;

QToolButton *selectorButton(QWidget *parent, const char *name, const QString &text)
{
    // The parent widget owns the button, so nothing here deletes it.
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setAutoRaise(true);
    return button;
}

} // namespace

StatisticsChart::StatisticsChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StatisticsChart"));
    setAutoFillBackground(true);
    setFont(horolan::sansFont(11, false));

    ChartDays = selectorButton(this, "ChartDays", QStringLiteral("Days"));
    ChartWeeks = selectorButton(this, "ChartWeeks", QStringLiteral("Weeks"));
    ChartMonths = selectorButton(this, "ChartMonths", QStringLiteral("Months"));
    ChartYear = selectorButton(this, "ChartYear", QStringLiteral("Year"));
    scales_ = new QButtonGroup(this);
    const std::pair<QToolButton *, ChartScale> scales[] = {{ChartDays, ChartScale::Days},
                                                           {ChartWeeks, ChartScale::Weeks},
                                                           {ChartMonths, ChartScale::Months},
                                                           {ChartYear, ChartScale::Year}};
    for (const auto &[button, scale] : scales) {
        button->setCheckable(true);
        // The scale's enum value serves as the button's id: idClicked casts it back to a scale,
        // and setScale finds the button by it.
        scales_->addButton(button, int(scale));
    }
    // The same scale the browser starts with, so button and page agree before the first click.
    ChartDays->setChecked(true);
    connect(scales_, &QButtonGroup::idClicked, this, [this](int id) { setScale(ChartScale(id)); });

    ChartPrevious = selectorButton(this, "ChartPrevious", QStringLiteral("<"));
    ChartPrevious->setToolTip(QStringLiteral("Previous (Page Up)"));
    connect(ChartPrevious, &QToolButton::clicked, this, [this] { turn(-1); });
    ChartNext = selectorButton(this, "ChartNext", QStringLiteral(">"));
    ChartNext->setToolTip(QStringLiteral("Next (Page Down)"));
    connect(ChartNext, &QToolButton::clicked, this, [this] { turn(1); });
    ChartCaption = new QLabel(this);
    ChartCaption->setObjectName(QStringLiteral("ChartCaption"));
    ChartCaption->setAlignment(Qt::AlignCenter);

    ChartCanvas1 = new ChartCanvas(this);
    ChartCanvas1->setAccessibleDescription(
        QStringLiteral("D, W, M or Y: days, weeks, months or year. Arrows: the selection. "
                       "Page Up, Page Down: the previous or next month or year."));
    // Focus given to the chart goes to the canvas. Keys the canvas ignores come up to
    // keyPressEvent here, as Qt passes them on to the parent.
    setFocusProxy(ChartCanvas1);
    ChartCanvas1->setBrowser(&browser_);
    connect(ChartCanvas1, &ChartCanvas::itemClicked, this, [this](int index) {
        browser_.select(index);
        selectionChanged();
    });
    setModernSkin(true);
    pageChanged();
}

void StatisticsChart::setStatistics(const horolan::Statistics &statistics, QDate today)
{
    format_ = statistics.format();
    cellFormat_ = statistics.cellFormat();
    // The formats are stored and passed on before pageChanged, because the caption is written with
    // them.
    ChartCanvas1->setTexts(format_, cellFormat_);
    browser_.setHistory(statistics.history(), today);
    pageChanged();
}

void StatisticsChart::reopen()
{
    browser_.reopen();
    pageChanged();
}

void StatisticsChart::setScale(ChartScale scale)
{
    browser_.setScale(scale);
    // A scale chosen by key has not touched the buttons, so the right one is checked here.
    // setChecked does not emit idClicked, so this does not call back into setScale.
    scales_->button(int(scale))->setChecked(true);
    pageChanged();
}

void StatisticsChart::turn(int direction)
{
    // Without a page in that direction the browser returns false and nothing needs redrawing.
    if (browser_.turn(direction))
        pageChanged();
}

void StatisticsChart::moveSelection(int by)
{
    // The browser holds the selection within the page, so the caption stays valid and a refresh of
    // the selection is enough.
    browser_.moveSelection(by);
    selectionChanged();
}

void StatisticsChart::pageChanged()
{
    const horolan::ChartPage &page = browser_.page();
    // The weeks scale has a single page, the weeks up to the current one, so both arrows are off
    // whatever the page's flags say.
    const bool turns = page.scale != ChartScale::Weeks;
    ChartPrevious->setEnabled(turns && page.hasPrevious);
    ChartNext->setEnabled(turns && page.hasNext);
    ChartCaption->setText(caption());
    // Gives screen readers the caption as the canvas's name, as the drawing itself has no text for
    // them.
    ChartCanvas1->setAccessibleName(ChartCaption->text());
    ChartCanvas1->pageChanged();
}

void StatisticsChart::selectionChanged()
{
    // The months scale turns by a year from the selected month.
    if (browser_.scale() == ChartScale::Months) {
        // On that scale the arrows can change while the page stays the same; on the others they
        // keep what pageChanged set.
        ChartPrevious->setEnabled(browser_.page().hasPrevious);
        ChartNext->setEnabled(browser_.page().hasNext);
    }
    ChartCanvas1->selectionChanged();
}

QString StatisticsChart::caption() const
{
    const horolan::ChartPage &page = browser_.page();
    if (page.bins.empty())
        return QStringLiteral("No days");
    const auto value = [this](double hours) { return horolan::cellText(hours, cellFormat_, format_); };
    const auto total = [&](horolan::BinSize size) {
        // The period is one whole month or year here, so binsOf returns at most one bin of that
        // size, cut to the file's range, and the first bin holds the total. Asking for a year bin
        // also adds the hours month by month, as the statistics' total does.
        const std::vector<horolan::Bin> sum = horolan::binsOf(browser_.history(), size, page.periodFirst,
                                                              page.periodLast);
        return sum.empty() ? 0.0 : sum.front().hours;
    };
    const QDate first = QDate::fromJulianDay(page.periodFirst);
    switch (page.scale) {
    case ChartScale::Days:
        return QLocale::system().standaloneMonthName(first.month()) + u' ' + QString::number(first.year())
               + QStringLiteral(": ") + value(total(horolan::BinSize::Month));
    case ChartScale::Weeks: {
        if (page.fullWeeks == 0)
            return QStringLiteral("No full week");
        // An average has no stored precision: hundredths of an hour, or whole seconds.
        const double average = cellFormat_ == horolan::CellFormat::Hours ? std::round(page.average * 100) / 100
                                                                         : page.average;
        return QStringLiteral("Average %1 a full week").arg(value(average));
    }
    case ChartScale::Months:
        return QStringLiteral("Months %1 to %2").arg(first.year()).arg(QDate::fromJulianDay(page.periodLast).year());
    case ChartScale::Year: break;
    }
    return QString::number(first.year()) + QStringLiteral(": ") + value(total(horolan::BinSize::Year));
}

void StatisticsChart::setModernSkin(bool modern)
{
    if (modern) {
        using namespace horolan::skin::colour;
        // Starts from the present palette, so roles not named below keep their colours.
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, Qt::black);
        palette.setColor(QPalette::WindowText, Lime);
        palette.setColor(QPalette::Button, EditGreen);
        palette.setColor(QPalette::ButtonText, Lime);
        // Has to follow the line above: setColor without a group sets the disabled group too and
        // would overwrite this darker shade, which marks an arrow that cannot turn.
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, FixedCells.darker(200));
        setPalette(palette);
    } else {
        setPalette(QPalette()); // the window's: the desktop's
    }
    ChartCanvas1->setColours(modern ? modernChartColours() : classicChartColours());
}

void StatisticsChart::setLimits(int dailyMinutes, int weeklyMinutes)
{
    // Dividing by 60.0 keeps part hours: 450 minutes are 7.5 hours, where a whole-number division
    // would give 7.
    ChartCanvas1->setLimits(dailyMinutes / 60.0, weeklyMinutes / 60.0);
}

void StatisticsChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    int x = 0;
    for (QToolButton *button : {ChartDays, ChartWeeks, ChartMonths, ChartYear}) {
        // This width is the button's and hides the widget's width() inside the loop; below the
        // loop width() is the chart's again. Each button is as wide as its text plus 10 pixels,
        // and x ends at the right edge of the last one.
        const int width = button->fontMetrics().horizontalAdvance(button->text()) + 10;
        button->setGeometry(x, 0, width, SelectorHeight);
        x += width;
    }
    const int arrow = SelectorHeight;
    ChartNext->setGeometry(width() - arrow, 0, arrow, SelectorHeight);
    ChartPrevious->setGeometry(x + 4, 0, arrow, SelectorHeight);
    // The caption fills the gap between the arrows. With a chart 400 wide and x at 160, the left
    // arrow starts at 164, the caption runs from 182 for 200 pixels, and the right arrow starts at
    // 382. A narrow chart gives a width of 0, not a negative one.
    ChartCaption->setGeometry(x + 4 + arrow, 0, std::max(0, width() - x - 4 - 2 * arrow), SelectorHeight);
    ChartCanvas1->setGeometry(0, SelectorHeight, width(), std::max(0, height() - SelectorHeight));
}

void StatisticsChart::keyPressEvent(QKeyEvent *event)
{
    // On the year's squares left and right move by 7 days, to the same weekday of the next week,
    // and up and down by one day. On the bar scales left and right move by one bar.
    const bool squares = browser_.scale() == ChartScale::Year;
    switch (event->key()) {
    case Qt::Key_Left: moveSelection(squares ? -7 : -1); break;
    case Qt::Key_Right: moveSelection(squares ? 7 : 1); break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Bars have no vertical step, so the base class gets the key and ignores it, which leaves
        // it to the parent widget.
        if (!squares)
            return QWidget::keyPressEvent(event);
        moveSelection(event->key() == Qt::Key_Up ? -1 : 1);
        break;
    case Qt::Key_Home:
        browser_.select(0);
        selectionChanged();
        break;
    case Qt::Key_End:
        browser_.select(int(browser_.page().bins.size()) - 1);
        selectionChanged();
        break;
    case Qt::Key_PageUp: turn(-1); break;
    case Qt::Key_PageDown: turn(1); break;
    case Qt::Key_D:
    case Qt::Key_1: setScale(ChartScale::Days); break;
    case Qt::Key_W:
    case Qt::Key_2: setScale(ChartScale::Weeks); break;
    case Qt::Key_M:
    case Qt::Key_3: setScale(ChartScale::Months); break;
    case Qt::Key_Y:
    case Qt::Key_4: setScale(ChartScale::Year); break;
    default: return QWidget::keyPressEvent(event);
    }
    // Reached by the keys handled above, even when a turn found no further page, so these do not
    // go on to the parent.
    event->accept();
}
