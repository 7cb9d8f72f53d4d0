#include "app/qt/GridView.h"

#include <algorithm>

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace tabulon {
namespace {

// The grid's cream background (0x00F0FBFF laid out BBGGRR).
const QColor kGridCream(0xFF, 0xFB, 0xF0);
// How near a column's right edge the mouse starts sizing it.
constexpr int kEdgeSlack = 3;

// Draws a cell's picture over the cell (its merged block) at the picture's
// own size, then the text as usual.
class TPictureDelegate : public QStyledItemDelegate {
 public:
  TPictureDelegate(const TGridModel& model, QObject* parent) : QStyledItemDelegate(parent), FModel(model) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    const QPixmap picture = FModel.Picture(index.column(), index.row());
    if (!picture.isNull()) {
      painter->save();
      painter->setClipRect(option.rect);
      painter->drawPixmap(option.rect.topLeft(), picture);
      painter->restore();
    }
  }

 private:
  const TGridModel& FModel;
};

}  // namespace

TGridView::TGridView(TCellGrid& grid, QWidget* parent)
    : QTableView(parent), FGrid(grid), FModel(grid, TMetafileToSvg(MetafileChildNextToProgram())) {
  setModel(&FModel);
  setItemDelegate(new TPictureDelegate(FModel, this));
  horizontalHeader()->hide();
  verticalHeader()->hide();
  horizontalHeader()->setMinimumSectionSize(0);
  verticalHeader()->setMinimumSectionSize(0);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setShowGrid(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setTabKeyNavigation(false);
  setWordWrap(false);
  viewport()->setMouseTracking(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Base, kGridCream);
  setPalette(colours);
  FGrid.SetOnChange([this](TGridChanges changes) { GridChanged(changes); });
  ApplyLayout();
}

TGridView::~TGridView() { FGrid.SetOnChange(nullptr); }

void TGridView::GridChanged(TGridChanges changes) {
  if (changes & (gcContent | gcLayout)) {
    FModel.Refresh();
    ApplyLayout();
    ApplySpans();
  }
  // A model reset drops the view's selection: the grid's is shown again.
  ApplySelection();
}

void TGridView::ApplyLayout() {
  QHeaderView* rows = verticalHeader();
  QHeaderView* cols = horizontalHeader();
  rows->setDefaultSectionSize(FGrid.DefaultRowHeight());
  cols->setDefaultSectionSize(FGrid.DefaultColWidth());
  // A header that paints works out where each resized section now lies,
  // adding up every section before it: for a sheet whose million rows all
  // have their own height that is hours. Without updates it only records
  // the size, and the positions are worked out once afterwards.
  const bool rowsUpdate = rows->updatesEnabled(), colsUpdate = cols->updatesEnabled();
  rows->setUpdatesEnabled(false);
  cols->setUpdatesEnabled(false);
  // Only sizes of their own: a sheet's rows mostly have none.
  for (int32_t r = 0; r < FGrid.RowCount(); ++r) {
    const int32_t height = FGrid.RowHeights(r);
    if (height != FGrid.DefaultRowHeight()) rows->resizeSection(r, height);
  }
  for (int32_t c = 0; c < FGrid.ColCount(); ++c) {
    const int32_t width = FGrid.ColWidths(c);
    if (width != FGrid.DefaultColWidth()) cols->resizeSection(c, width);
  }
  // Column 0 shows the row numbers: wide enough for the last one (an
  // empty grid has none and keeps its width).
  if (FGrid.ColCount() > 0 && FGrid.RowCount() > 1) {
    const int numbers = fontMetrics().horizontalAdvance(QString::number(FGrid.RowCount() - 1)) + 8;
    if (cols->sectionSize(0) < numbers) cols->resizeSection(0, numbers);
  }
  rows->setUpdatesEnabled(rowsUpdate);
  cols->setUpdatesEnabled(colsUpdate);
}

void TGridView::ApplySpans() {
  clearSpans();
  for (const TCellBlock& block : FGrid.MergedBlocks()) setSpan(block.Row, block.Col, block.RowSpan, block.ColSpan);
}

void TGridView::ApplySelection() {
  if (FGrid.SelectedRowCount() == 0) {
    clearSelection();
    return;
  }
  selectRow(FGrid.GetSelectedRow(0));
}

int TGridView::ColumnEdgeAt(int x) const {
  const int col = columnAt(x);
  if (col < 0) return -1;
  const int right = columnViewportPosition(col) + columnWidth(col);
  if (right - x <= kEdgeSlack) return col;
  const int left = columnViewportPosition(col);
  return x - left <= kEdgeSlack && col > 0 ? col - 1 : -1;
}

bool TGridView::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const int x = mouse->position().toPoint().x();
      const int col = mouse->button() == Qt::LeftButton ? ColumnEdgeAt(x) : -1;
      if (col >= 0) {
        FSizingColumn = col;
        FSizingStartX = x;
        FSizingStartWidth = columnWidth(col);
        return true;
      }
      break;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const int x = mouse->position().toPoint().x();
      if (FSizingColumn >= 0) {
        const int width = std::max(0, FSizingStartWidth + x - FSizingStartX);
        horizontalHeader()->resizeSection(FSizingColumn, width);
        return true;
      }
      viewport()->setCursor(ColumnEdgeAt(x) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
      break;
    }
    case QEvent::MouseButtonRelease:
      if (FSizingColumn >= 0) {
        FSizingColumn = -1;
        return true;
      }
      break;
    default: break;
  }
  return QTableView::viewportEvent(event);
}

}  // namespace tabulon
