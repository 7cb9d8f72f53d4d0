// The grid table as a Qt item model: the view asks for the cells it paints,
// so a sheet of 65,536 rows costs no widget or item object per cell.
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QPixmap>

#include "app/metafile/MetafileToSvg.h"
#include "gridio/CellGrid.h"

namespace tabulon {

// A sheet column's letters as spreadsheets name it: 1 "A", 26 "Z", 27 "AA";
// empty below 1.
QString ColumnLetters(int col);

// The grid's row 0 and column 0 name the sheet's columns by their letters
// and its rows by their numbers, wherever the grid holds no text of its
// own there; the header row (row 1 unless the user names another), the
// row of the headers the columns are listed by, stands out in bold on a
// tint.
class TGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // `grid` outlives the model. The model does not watch the grid: its
  // owner calls Refresh when the grid tells of a change. Metafile pictures
  // are drawn from the SVG that `metafiles` makes of them.
  TGridModel(const TCellGrid& grid, TMetafileToSvg metafiles, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // The cell's picture at its size in the grid; a placeholder of that size
  // when its bytes can't be drawn; null when it has none or its size is
  // beyond any picture's.
  QPixmap Picture(int col, int row) const;

  // Tells the views that the grid's counts or cells changed.
  void Refresh();

  int HeaderRow() const { return FHeaderRow; }
  void SetHeaderRow(int row);

 private:
  QPixmap Draw(const TCellPicture& picture) const;

  const TCellGrid& FGrid;
  TMetafileToSvg FMetafiles;
  int FHeaderRow = 1;
  // Decoded pictures by cell (row in the high half); cleared on Refresh.
  mutable QHash<quint64, QPixmap> FPictures;
};

}  // namespace tabulon
