#pragma once

#include "shell/SkinParts.h"
#include "shell/DeferredWindow.h"
#include "statistics/StatisticsBuilder.h"

#include <QPixmap>

#include <functional>

class ClickLabel;
class FadeButton;
class WindowChrome;
class QCheckBox;
class QFileDialog;
class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;
class StatisticsChart;
class StatisticsGridModel;

namespace horolan {
class TimeKeeping;
}

// The per-day table and summary of a data file: the user's own file at every
// showing, or another one picked with "Load File", for viewing only. Its
// controls are built at the first showing.
class TFormStatistics : public DeferredWindow {
    Q_OBJECT
public:
    explicit TFormStatistics(const horolan::TimeKeeping &timeKeeping, QWidget *parent = nullptr);

    // The picture copied as background at the first showing; set before it.
    void setBackgroundSource(std::function<QPixmap()> source) { background_ = std::move(source); }

    // Shows the window rebuilt from the user's own data file. A showing the
    // window manager makes by itself (a restore) keeps what is shown.
    void showRebuilt();
    // Rebuilds from the user's own data file.
    void FormShow();
    // Fills the grid and the summary from the file at path.
    void BuildStatistics(const QString &path);
    // The limits the chart draws, in minutes; 0 for none.
    void setLimits(int dailyMinutes, int weeklyMinutes);
    // Lays the grid out for the current client size.
    void FormResize();
    // Label-buttons 11 to 14. Built windows only, as skinParts().
    QList<FadeButton *> fadeButtons() const;
    // What the skin switch walks, shows, hides and moves here.
    horolan::skin::StatisticsParts skinParts();

signals:
    void refreshRequested();
    void menuRequested(const QPoint &globalPosition);

public slots:
    void LabelCenter12Click();
    void LabelCenter13Click();
    void ButtonRefreshClick();
    void ButtonLoadFileClick();
    void CheckBox_FormatClick();
    // "Chart" / "Table": the chart in the grid's place, or the grid again.
    void LabelCenter14Click();
    void ButtonChartClick();

protected:
    void buildContents() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildTitleStrip();
    void buildLabelButtons();
    void buildValueList();
    void buildGrid();
    void buildPushButtonsAndChartSwitch();
    void FormCreate();
    void showSummary();
    void paintGrids(bool modern);
    void showStatistics(horolan::Statistics statistics);
    horolan::CellFormat cellFormat() const;
    void showChart(bool shown);
    void placeChart();
    void chartFollowsSkin(bool modern);

    const horolan::TimeKeeping &timeKeeping_;
    std::function<QPixmap()> background_;
    bool modernSkin_ = true;
    int dailyLimit_ = 0, weeklyLimit_ = 0;

    QLabel *ImageStatistics = nullptr;
    QLabel *LabelStatistics = nullptr;
    QLabel *LabelLine = nullptr;
    ClickLabel *ImageIcon = nullptr;
    WindowChrome *chrome_ = nullptr; // its "X" is label-button 11
    FadeButton *LabelButton12 = nullptr;
    FadeButton *LabelButton13 = nullptr;
    QTableWidget *ValueListEditor1 = nullptr;
    QCheckBox *CheckBox_Format = nullptr;
    QTableView *StringGrid1 = nullptr;
    StatisticsGridModel *gridModel_ = nullptr;
    QPushButton *ButtonRefresh = nullptr;
    QPushButton *ButtonLoadFile = nullptr;
    FadeButton *LabelButton14 = nullptr;
    QPushButton *ButtonChart = nullptr;
    StatisticsChart *chart_ = nullptr;  // made at the first "Chart"
    QFileDialog *OpenDialog1 = nullptr; // made at the first "Load File"
};
