#pragma once

#include "statistics/StatisticsBuilder.h"

#include <QAbstractTableModel>
#include <QFont>

// StringGrid1's content: the grid's row 0 is the horizontal header, model
// rows 0..32 are the grid's rows 1..33, and model column 0 holds the row
// labels. Cells are formed from the build only when the view asks for them.
class StatisticsGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setStatistics(horolan::Statistics statistics);
    const horolan::Statistics &statistics() const { return statistics_; }
    // Styled headers draw with the application's font unless the model names one.
    void setHeaderFont(const QFont &font) { headerFont_ = font; }

    // The grid's own coordinates (row 0 the header), as the builder uses them.
    QString gridText(int gridRow, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    horolan::Statistics statistics_;
    QFont headerFont_;
};
