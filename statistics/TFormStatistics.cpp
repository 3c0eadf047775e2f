#include "statistics/TFormStatistics.h"
#include "shell/SkinColours.h"

#include "shell/Artwork.h"
#include "shell/ClickLabel.h"
#include "shell/Controls.h"
#include "shell/Fonts.h"
#include "shell/FadeButton.h"
#include "shell/WindowChrome.h"
#include "shell/WindowDrag.h"
#include "statistics/StatisticsChart.h"
#include "statistics/StatisticsGridModel.h"
#include "timekeeping/TimeKeeping.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

namespace {

using namespace horolan::skin::colour;

// The grid's columns start at 55 pixels and its rows at 16; both headers are two pixels higher
// than a row. The label column is just wide enough for the day numbers and "All".
constexpr int GridColumnWidth = 55;
constexpr int GridRowHeight = 16;
constexpr int LabelColumnWidth = 18;

// Narrow enough that "Counting up to" fits its 86 pixels, as in the design.
QFont gridFont()
{
    QFont font = horolan::sansFont(11, false);
    font.setStretch(QFont::Condensed);
    return font;
}

void paint(QWidget *widget, const QColor &background, const QColor &text)
{
    horolan::setColours(widget, {{QPalette::Window, background}, {QPalette::WindowText, text}});
    // Buttons, the check box among them, fill with the button colour otherwise.
    widget->setBackgroundRole(QPalette::Window);
    widget->setAutoFillBackground(true);
}

// Fixed cells as flat sections in the view's button colour, which the skins set.
void styleFixedCells(QTableView *view)
{
    // The colour is written into the style sheet as text, so a later palette change does not reach
    // the header. Call this again after each change of the view's button colour.
    view->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; color: black; border: 0;"
                       " border-right: 1px solid gray; border-bottom: 1px solid gray; padding: 0 2px; }")
            .arg(view->palette().color(QPalette::Button).name()));
}

// The green cells of the design look; fixed cells as flat sections.
void styleGrid(QTableView *view)
{
    // A two-pixel sunken border: the list's columns of 86 and 157 fill its 247.
    view->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, ListBackground);
    palette.setColor(QPalette::Text, EditGreen);
    palette.setColor(QPalette::Button, FixedCells);
    view->setPalette(palette);
    // Reads the button colour back from the view, so it comes after setPalette().
    styleFixedCells(view);
    view->setFont(gridFont());
}

// What the value list and the grid share: read only, one row selected, rows
// of the grid's height, no row numbers, columns the user may widen.
void setUpGrid(QTableView *view)
{
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->hide();
    view->verticalHeader()->setMinimumSectionSize(GridRowHeight);
    view->verticalHeader()->setDefaultSectionSize(GridRowHeight);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setFixedHeight(GridRowHeight + 2);
    styleGrid(view);
}

} // namespace

TFormStatistics::TFormStatistics(const horolan::TimeKeeping &timeKeeping, QWidget *parent)
    : DeferredWindow(parent, Qt::Window | Qt::FramelessWindowHint), timeKeeping_(timeKeeping)
{
    setObjectName(QStringLiteral("FormStatistics"));
    setWindowTitle(QStringLiteral("Statistics"));
    horolan::skin::setModernBackground(this, Qt::black);
    resize(400, 300);
    // Sizeable in the classic skin: no smaller than every control and the
    // chart's labels need, that is the built width and, with the list 30
    // pixels higher there, the grid's built height.
    setMinimumSize(400, 270);
}

void TFormStatistics::buildContents()
{
    buildTitleStrip();
    buildLabelButtons();
    buildValueList();
    buildGrid();
    buildPushButtonsAndChartSwitch();
    FormCreate();
}

void TFormStatistics::buildTitleStrip()
{
    chrome_ = new WindowChrome(this, {.pictureName = "ImageStatistics",
                                      .picture = QRect(0, 0, 400, 201),
                                      .titleName = "LabelStatistics",
                                      .title = QStringLiteral("Statistics"),
                                      .titlePlace = QRect(157, 0, 85, 22),
                                      .titleColor = TitleShade,
                                      .closeNumber = 11,
                                      .closeContourClicks = false});
    chrome_->setBackgroundSource(background_);
    ImageStatistics = chrome_->picture();
    LabelStatistics = chrome_->title();
    LabelLine = chrome_->line();
    ImageIcon = chrome_->icon();
    // Green on green as built; the fade at start-up makes it readable.
    chrome_->closeButton()->setText(horolan::fade::RestBackground);
    connect(chrome_, &WindowChrome::menuRequested, this, &TFormStatistics::menuRequested);
}

void TFormStatistics::buildValueList()
{
    ValueListEditor1 = new QTableWidget(0, 2, this);
    ValueListEditor1->setObjectName(QStringLiteral("ValueListEditor1"));
    ValueListEditor1->setGeometry(2, 33, 247, 98);
    ValueListEditor1->setHorizontalHeaderLabels({QStringLiteral("Items"), QStringLiteral("Value")});
    ValueListEditor1->setColumnWidth(0, 86);
    setUpGrid(ValueListEditor1);
    // The value column takes the rest, 157 pixels, or less beside the scroll
    // bar: a horizontal bar would hide two of the small list's rows. A width
    // set on it would hold it at that width as a minimum.
    ValueListEditor1->horizontalHeader()->setStretchLastSection(true);
    ValueListEditor1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int column = 0; column < 2; ++column)
        ValueListEditor1->horizontalHeaderItem(column)->setFont(gridFont());

    CheckBox_Format = new QCheckBox(QStringLiteral("Show as hh:mm:ss"), this);
    CheckBox_Format->setObjectName(QStringLiteral("CheckBox_Format"));
    CheckBox_Format->setGeometry(255, 98, 130, 15);
    CheckBox_Format->setFont(horolan::sansFont(11, false));
    paint(CheckBox_Format, OptionsGreen, Lime);
    // Only a change of state counts, as with a click, also when set from code.
    connect(CheckBox_Format, &QCheckBox::toggled, this, &TFormStatistics::CheckBox_FormatClick);
}

void TFormStatistics::buildGrid()
{
    gridModel_ = new StatisticsGridModel(this);
    gridModel_->setHeaderFont(gridFont());
    StringGrid1 = new QTableView(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(2, 133, 393, 164);
    StringGrid1->setModel(gridModel_);
    // The table drags the window and still selects its rows.
    chrome_->drag()->addSurface(StringGrid1->viewport(), WindowDrag::Surface::Control);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->horizontalHeader()->setMinimumSectionSize(LabelColumnWidth);
    StringGrid1->horizontalHeader()->setDefaultSectionSize(GridColumnWidth);
    StringGrid1->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setUpGrid(StringGrid1);
}

void TFormStatistics::buildLabelButtons()
{
    LabelButton12 = new FadeButton(this, 12, {255, 45, 136, 16}, QStringLiteral("Refresh"), QString(),
                                   {.contour = FadeButton::ContourMouse::Inert, .fadesAtStart = true});
    LabelButton13 = new FadeButton(this, 13, {255, 69, 136, 16}, QStringLiteral("Load File"), QString(),
                                   {.contour = FadeButton::ContourMouse::Inert, .fadesAtStart = true});
    connect(LabelButton12, &FadeButton::clicked, this, &TFormStatistics::LabelCenter12Click);
    connect(LabelButton13, &FadeButton::clicked, this, &TFormStatistics::LabelCenter13Click);
}

void TFormStatistics::buildPushButtonsAndChartSwitch()
{
    // The classic skin's push buttons, hidden in the modern one as built.
    const auto pushButton = [this](const char *name, const QString &caption, const QRect &place) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(place);
        button->hide();
        return button;
    };
    ButtonRefresh = pushButton("ButtonRefresh", QStringLiteral("Refresh"), {256, 40, 129, 25});
    connect(ButtonRefresh, &QPushButton::clicked, this, &TFormStatistics::ButtonRefreshClick);
    ButtonLoadFile = pushButton("ButtonLoadFile", QStringLiteral("Load File"), {256, 64, 129, 25});
    connect(ButtonLoadFile, &QPushButton::clicked, this, &TFormStatistics::ButtonLoadFileClick);

    // The chart's switch: in the title strip, right of the title where the
    // outline keeps the strip's whole height; under the check box in the
    // classic skin, which moves it up to 83 there.
    LabelButton14 = new FadeButton(this, 14, {244, 5, 34, 14}, QStringLiteral("Chart"), QString(),
                                   {.contour = FadeButton::ContourMouse::Inert, .fadesAtStart = true});
    connect(LabelButton14, &FadeButton::clicked, this, &TFormStatistics::LabelCenter14Click);
    ButtonChart = pushButton("ButtonChart", QStringLiteral("Chart"), {256, 113, 129, 19});
    connect(ButtonChart, &QPushButton::clicked, this, &TFormStatistics::ButtonChartClick);
}

// Column 0 exists even before the first build, since default statistics have one month column and
// the model adds the label column to it.
void TFormStatistics::FormCreate()
{
    StringGrid1->setColumnWidth(0, LabelColumnWidth);
}

// The window is shown before the build, so an error message from it appears over a visible window.
// isHidden() tells whether the chart itself was put away, whatever the state of its parent. A
// chart in view goes back to today.
void TFormStatistics::showRebuilt()
{
    show();
    FormShow();
    if (chart_ && !chart_->isHidden())
        chart_->reopen();
}

void TFormStatistics::FormShow()
{
    ensureBuilt();
    if (timeKeeping_.dataFileFailed() || !timeKeeping_.dataFile())
        return;
    // The open data file: its parsed content serves, no second copy is read.
    showStatistics(horolan::BuildStatistics(*timeKeeping_.dataFile(), timeKeeping_.format(), cellFormat()));
}

// Reads the check box, so the contents have to be built first; both callers see to that.
horolan::CellFormat TFormStatistics::cellFormat() const
{
    return CheckBox_Format->isChecked() ? horolan::CellFormat::Duration : horolan::CellFormat::Hours;
}

// Loads another file in the format the check box shows at that moment. The inner call needs its
// namespace, because this method's name hides the free function. A missing or unreadable file
// still replaces the display, with the statistics of a file without dates.
void TFormStatistics::BuildStatistics(const QString &path)
{
    ensureBuilt();
    showStatistics(horolan::BuildStatistics(path, timeKeeping_.format(), cellFormat()));
}

void TFormStatistics::showStatistics(horolan::Statistics statistics)
{
    // A rebuild resets the header; the row labels keep the width they had.
    const int labelWidth = StringGrid1->columnWidth(0);
    gridModel_->setStatistics(std::move(statistics));
    StringGrid1->setColumnWidth(0, labelWidth > 0 ? labelWidth : LabelColumnWidth);
    showSummary();
    if (chart_)
        chart_->setStatistics(gridModel_->statistics(), timeKeeping_.today());

    const QString error = gridModel_->statistics().error();
    if (!error.isEmpty()) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Horolan Error"), error, QMessageBox::Ok, this);
        box.exec();
    }
}

void TFormStatistics::showSummary()
{
    const auto &rows = gridModel_->statistics().summary();
    // Going through zero rows deletes the old items, which the table owns, before the new ones are
    // set.
    ValueListEditor1->setRowCount(0);
    ValueListEditor1->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        auto *item = new QTableWidgetItem(rows[std::size_t(i)].item);
        // The first column imitates fixed cells, so its colours are stored in the items.
        // paintGrids() has to renew the background when the skin changes, while the black text
        // suits both.
        item->setBackground(ValueListEditor1->palette().color(QPalette::Button));
        item->setForeground(QColor(Qt::black));
        ValueListEditor1->setItem(i, 0, item);
        ValueListEditor1->setItem(i, 1, new QTableWidgetItem(rows[std::size_t(i)].value));
    }
}

// Needs the built contents, as chrome_ and the buttons are made there.
QList<FadeButton *> TFormStatistics::fadeButtons() const
{
    return {chrome_->closeButton(), LabelButton12, LabelButton13, LabelButton14};
}

// The modern look uses the design's own colours, the classic one those of the application's
// palette. The palette is set before styleFixedCells() reads its button colour.
void TFormStatistics::paintGrids(bool modern)
{
    const QPalette desktop = QApplication::palette();
    QPalette palette = StringGrid1->palette();
    palette.setColor(QPalette::Base, modern ? ListBackground : desktop.color(QPalette::Base));
    palette.setColor(QPalette::Text, modern ? EditGreen : desktop.color(QPalette::Text));
    palette.setColor(QPalette::Button, modern ? FixedCells : desktop.color(QPalette::Button));
    StringGrid1->setPalette(palette);
    styleFixedCells(StringGrid1);
    // The list's colours come from the walk; its fixed cells follow them.
    styleFixedCells(ValueListEditor1);
    // These backgrounds sit in the items and do not follow the palette; a cell without an item is
    // passed over.
    for (int row = 0; row < ValueListEditor1->rowCount(); ++row)
        if (QTableWidgetItem *item = ValueListEditor1->item(row, 0))
            item->setBackground(ValueListEditor1->palette().color(QPalette::Button));
}

horolan::skin::StatisticsParts TFormStatistics::skinParts()
{
    horolan::skin::StatisticsParts parts;
    parts.window = this;
    parts.line = LabelLine;
    parts.titleStrip = chrome_->titleStrip();
    parts.modernButtons = {LabelButton12->face(),    LabelButton12->contour(), LabelButton13->face(),
                           LabelButton13->contour(), LabelButton14->face(),    LabelButton14->contour()};
    parts.classicButtons = {ButtonRefresh, ButtonLoadFile, ButtonChart};
    parts.modernBackground = Qt::black;
    parts.classicSizeable = true;
    parts.grid = StringGrid1;
    parts.paintGrid = [this](bool modern) {
        paintGrids(modern);
        chartFollowsSkin(modern);
    };
    parts.layout = [this] { FormResize(); };
    return parts;
}

void TFormStatistics::FormResize()
{
    // A resize can arrive before the controls exist, as the constructor already sets a size.
    if (!isBuilt())
        return;
    // The list ends at 33 + 98 = 131. In a window of 400 by 300 the grid becomes 396 wide and 300
    // - 131 - 4 = 165 high; from y = 133 it ends at 298, two pixels above the edge. The chart is
    // placed afterwards because it copies the grid's geometry.
    const int listBottom = ValueListEditor1->y() + ValueListEditor1->height();
    StringGrid1->setGeometry(2, StringGrid1->y(), width() - 4, height() - listBottom - 4);
    placeChart();
}

void TFormStatistics::placeChart()
{
    if (chart_)
        chart_->setGeometry(StringGrid1->geometry());
}

// The grid has just taken its place and colours in the skin.
void TFormStatistics::chartFollowsSkin(bool modern)
{
    // Remembered even without a chart, so that showChart() can create one in the current skin.
    modernSkin_ = modern;
    if (!chart_)
        return;
    chart_->setModernSkin(modern);
    placeChart();
}

void TFormStatistics::showChart(bool shown)
{
    if (shown && !chart_) {
        chart_ = new StatisticsChart(this);
        chart_->setModernSkin(modernSkin_);
        chart_->setLimits(dailyLimit_, weeklyLimit_);
        chart_->setStatistics(gridModel_->statistics(), timeKeeping_.today());
    } else if (shown) {
        chart_->reopen();
    }
    if (chart_) {
        placeChart();
        chart_->setVisible(shown);
    }
    StringGrid1->setVisible(!shown);
    if (shown)
        chart_->setFocus(Qt::OtherFocusReason);
    const QString caption = shown ? QStringLiteral("Table") : QStringLiteral("Chart");
    LabelButton14->face()->setText(caption);
    ButtonChart->setText(caption);
}

void TFormStatistics::setLimits(int dailyMinutes, int weeklyMinutes)
{
    dailyLimit_ = dailyMinutes;
    weeklyLimit_ = weeklyMinutes;
    if (chart_)
        chart_->setLimits(dailyMinutes, weeklyMinutes);
}

// A chart not yet made counts as hidden, so the first click shows it.
void TFormStatistics::LabelCenter14Click()
{
    showChart(!chart_ || chart_->isHidden());
}

void TFormStatistics::ButtonChartClick()
{
    LabelCenter14Click();
}

// Builds nothing itself: the figures change when the receiver of the signal has them rebuilt. A
// change of the check box takes the same way, since the format is read during the build.
void TFormStatistics::LabelCenter12Click()
{
    emit refreshRequested();
}

void TFormStatistics::ButtonRefreshClick()
{
    LabelCenter12Click();
}

void TFormStatistics::CheckBox_FormatClick()
{
    LabelCenter12Click();
}

void TFormStatistics::LabelCenter13Click()
{
    // Created once and kept as a child of the window, so later clicks open the same dialog.
    if (!OpenDialog1) {
        OpenDialog1 = new QFileDialog(this, QStringLiteral("Open file"));
        OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
        OpenDialog1->setNameFilter(QStringLiteral("Ini Files (*.ini)"));
        OpenDialog1->setFileMode(QFileDialog::ExistingFile);
        OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
        OpenDialog1->setSizeGripEnabled(true);
    }
    // Cancelling leaves the figures on display untouched.
    if (OpenDialog1->exec() != QDialog::Accepted)
        return;
    const QStringList files = OpenDialog1->selectedFiles();
    if (!files.isEmpty())
        BuildStatistics(files.first());
}

void TFormStatistics::ButtonLoadFileClick()
{
    LabelCenter13Click();
}

void TFormStatistics::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}
