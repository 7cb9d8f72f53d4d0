// The window's grid: a table view over TGridModel that follows the grid
// table's sizes, merged blocks and row selection, draws cell pictures at
// their own size, and lets the user size columns by dragging the line
// between two cells (the grid has no header row to drag).
#pragma once

#include <QTableView>

#include "app/qt/GridModel.h"
#include "gridio/CellGrid.h"

namespace tabulon {

class TGridView : public QTableView {
  Q_OBJECT

 public:
  // Watches `grid` (its change handler is the view's) until destroyed.
  explicit TGridView(TCellGrid& grid, QWidget* parent = nullptr);
  ~TGridView() override;

  TGridModel& Model() { return FModel; }

 protected:
  bool viewportEvent(QEvent* event) override;

 private:
  void GridChanged(TGridChanges changes);
  void ApplyLayout();
  void ApplySpans();
  void ApplySelection();
  // The column whose right edge lies under x (viewport coordinates), -1 if none.
  int ColumnEdgeAt(int x) const;

  TCellGrid& FGrid;
  TGridModel FModel;
  int FSizingColumn = -1;
  int FSizingStartX = 0;
  int FSizingStartWidth = 0;
};

}  // namespace tabulon
