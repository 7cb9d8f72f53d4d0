// The grid table as a Qt item model: the view asks for the cells it paints,
// so a sheet of 65,536 rows costs no widget or item object per cell.
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QPixmap>

#include "gridio/CellGrid.h"

namespace tabulon {

class TGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // `grid` outlives the model. The model does not watch the grid: its
  // owner calls Refresh when the grid tells of a change.
  explicit TGridModel(const TCellGrid& grid, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // The cell's picture at its own size; null when it has none or its kind
  // can't be shown.
  QPixmap Picture(int col, int row) const;

  // Tells the views that the grid's counts or cells changed.
  void Refresh();

 private:
  const TCellGrid& FGrid;
  // Decoded pictures by cell (row in the high half); cleared on Refresh.
  mutable QHash<quint64, QPixmap> FPictures;
};

}  // namespace tabulon
