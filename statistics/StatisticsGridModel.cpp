/*
 * Adapts a statistics build to Qt's table views by shifting rows: the grid's row 0 becomes the
 * horizontal header, and model row r shows grid row r + 1. Both data() and headerData() get their
 * text from gridText(), which adds the row labels that the build leaves empty.
 */
#include "statistics/StatisticsGridModel.h"

using horolan::Statistics;

// The month count may differ in the new build, so the whole model is reset; views drop their
// selection and ask for everything again.
void StatisticsGridModel::setStatistics(Statistics statistics)
{
    beginResetModel();
    statistics_ = std::move(statistics);
    endResetModel();
}

QString StatisticsGridModel::gridText(int gridRow, int column) const
{
    if (column == 0) {
        if (gridRow >= 1 && gridRow <= 31)
            return QString::number(gridRow);
        return gridRow == Statistics::SumRow ? QStringLiteral("All") : QString();
    }
    return statistics_.cell(gridRow, column);
}

int StatisticsGridModel::rowCount(const QModelIndex &parent) const
{
    // One less than the 34 grid rows, as the header is not a model row.
    return parent.isValid() ? 0 : Statistics::RowCount - 1;
}

int StatisticsGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : statistics_.monthCount() + 1;
}

QVariant StatisticsGridModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return gridText(index.row() + 1, index.column());
}

QVariant StatisticsGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::FontRole)
        return headerFont_;
    if (role != Qt::DisplayRole)
        return {};
    return gridText(Statistics::HeaderRow, section);
}

Qt::ItemFlags StatisticsGridModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
