// TCellGrid: the table the window shows and the grid import fills. It holds
// what a spreadsheet-style grid control holds: cell texts, typed values,
// row and column counts and sizes, merged blocks, cell and row properties,
// comments, outline nodes, cell pictures, a row selection and a few print
// and display settings. It draws nothing: a view of the window's own reads
// it and is told when it changed.
//
// Addressing. Columns and rows are 0-based: cell (col, row). The window and
// the import leave column 0 and row 0 unwritten; the table itself gives
// them no special meaning. A cell lies in the table when
// 0 <= col < ColCount() and 0 <= row < RowCount(). Every setter of a cell
// or a row outside the table does nothing (the table never grows by being
// written); every getter outside it gives the empty or default answer.
//
// Texts. Cells(col, row) reads back exactly what was written, line breaks
// (CR, LF, CR LF) and characters beyond the BMP included; texts are kept as
// full UTF-16 whichever setter wrote them. A typed value (integer, float,
// date, time) is kept with its kind and number; its cell's text is what a
// user sees for it, made once when the value is written, with the locale
// settings the table was given. A text setter makes the cell a text cell.
// A cell holds up to kMaxTextLength code units (a spreadsheet cell holds
// 32,767); a longer text is refused with std::length_error.
//
// Storage. The texts of all cells share one growing block of UTF-16, and
// each non-empty cell has an 8-byte slot pointing into it
// (gridio/CellTextStore.h): an empty cell costs nothing, a row 8 bytes, and
// writing an empty text to an empty cell costs a lookup. A rewritten text
// may leave unused space behind, which is reclaimed once it outgrows the
// live texts. Cell properties, typed values, comments and pictures sit in
// side tables keyed by cell that cost nothing while unused.
//
// Lifetime of what getters return. A std::u16string_view, reference or
// pointer into the table stays valid until the next call of a non-const
// member (any setter or ClearAll; BeginUpdate and EndUpdate invalidate
// nothing). Copy what must outlive that. Const members change nothing, so
// any number of readers may share a table that nobody writes. Reads are
// cheap enough for a view that asks for every visible cell on each paint:
// Cells is a row lookup and a binary search among that row's texts,
// MergedBlock at most ten binary searches.
//
// Change notices. The handler set with SetOnChange is told, with the kinds
// of change, after every call that changed the table; a call that leaves
// the table as it was tells nothing. Between BeginUpdate and the matching
// EndUpdate (nestable) nothing is told; the outermost EndUpdate tells once
// what changed in between, if anything did. The handler must not throw.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "SheetSource/SheetPicture.h"
#include "SheetSource/SheetSource.h"
#include "gridio/CellTextStore.h"
#include "gridio/CellValueStore.h"
#include "gridio/CellValueText.h"
#include "gridio/MergedBlocks.h"
#include "platform/DateTime.h"
#include "platform/FreeNotification.h"
#include "platform/LocaleSettings.h"

namespace tabulon {

// A colour laid out 0x00BBGGRR (red in the low byte).
using TColor = int32_t;
constexpr TColor kBlack = 0x000000;
constexpr TColor kWhite = 0xFFFFFF;

// Font styles, combined as a bit set (TFontStyles).
enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;

// caDefault: as the view aligns cells of its own accord.
enum TCellAlignment : uint8_t { caDefault, caLeft, caCenter, caRight };
enum TVerticalAlignment : uint8_t { vaTop, vaCenter, vaBottom };
enum TPrintOrientation : uint8_t { poPortrait, poLandscape };

// What a change notice reports, combined as a bit set (TGridChanges).
enum TGridChange : uint8_t {
  gcContent = 1,    // texts, values, cell and row properties, comments,
                    // pictures, merged blocks, outline nodes
  gcLayout = 2,     // counts, fixed rows and columns, footers, sizes,
                    // XYOffset, print orientation, default vertical alignment
  gcSelection = 4,  // the selected rows
};
using TGridChanges = uint8_t;
using TGridChangeEvent = std::function<void(TGridChanges)>;

// The properties of one cell. A cell never given one has them all at
// their defaults (the grid's font and colours).
struct TCellStyle {
  TColor FontColor = kBlack;
  int32_t FontSize = 0;             // points; 0: the grid's font size
  std::u16string FontName;          // empty: the grid's font
  TFontStyles FontStyle = 0;
  std::optional<TColor> Color;      // background; none: the grid's
  int32_t Rotation = 0;             // degrees, counter-clockwise
  TCellAlignment Alignment = caDefault;
  bool ReadOnly = false;

  bool operator==(const TCellStyle&) const = default;
};

// The properties of one row; none: the grid's.
struct TRowStyle {
  std::optional<TColor> Color;
  std::optional<TColor> FontColor;

  bool operator==(const TRowStyle&) const = default;
};

// pkUnknown: an image of a kind the grid cannot draw (a QuickDraw PICT,
// a TIFF); it holds its place, and the window frames it as a placeholder.
enum TCellPictureKind : uint8_t { pkJpeg, pkPng, pkBitmap, pkEmf, pkWmf, pkUnknown };

// The grid's kind of a sheet source's picture.
constexpr TCellPictureKind CellPictureKindOf(TSheetPictureKind kind) {
  switch (kind) {
    case TSheetPictureKind::Jpeg: return pkJpeg;
    case TSheetPictureKind::Png: return pkPng;
    case TSheetPictureKind::Bitmap: return pkBitmap;
    case TSheetPictureKind::Emf: return pkEmf;
    case TSheetPictureKind::Wmf: return pkWmf;
    case TSheetPictureKind::Unknown: break;
  }
  return pkUnknown;
}

// A picture shown in a cell (and the merged block it heads), stretched to
// Width x Height pixels. Bytes is a whole image file of its kind, as an
// image loader takes it (a bitmap with its file header, a WMF with its
// placeable header); for pkUnknown the image as the workbook stores it.
struct TCellPicture {
  std::vector<uint8_t> Bytes;
  TCellPictureKind Kind = pkPng;
  int32_t Width = 0;
  int32_t Height = 0;

  bool operator==(const TCellPicture&) const = default;
};

// A group of rows that can be folded: Row heads it, and it spans Span
// rows from Row on.
struct TOutlineNode {
  int32_t Row = 0;
  int32_t Span = 1;

  bool operator==(const TOutlineNode&) const = default;
};

struct TGridPoint {
  int32_t X = 0;
  int32_t Y = 0;

  bool operator==(const TGridPoint&) const = default;
};

class TCellGrid : public TFreeNotifier {
 public:
  // The most rows and columns a table has: the largest sheet's 1,048,576
  // rows and 16,384 columns, plus row 0 and column 0. What a table costs
  // follows what is written into it, not these counts (Storage, above).
  static constexpr int32_t kMaxRowCount = kMaxSheetRows + 1;
  static constexpr int32_t kMaxColCount = kMaxSheetColumns + 1;
  static constexpr size_t kMaxTextLength = TCellTextStore::kMaxTextLength;

  // A fresh table is the window's grid before any import: 1 row, 8
  // columns, no fixed rows or columns, rows 24 and columns 30 pixels,
  // column 0 10 pixels, XYOffset (0, 0), nothing selected, portrait,
  // vertical alignment centre. `settings` make the texts of typed values;
  // the table keeps a copy.
  explicit TCellGrid(const TLocaleSettings& settings);
  TCellGrid(const TCellGrid&) = delete;
  TCellGrid& operator=(const TCellGrid&) = delete;

  const TLocaleSettings& LocaleSettings() const { return FSettings; }

  // --- Change notices and batch update -------------------------------
  void SetOnChange(TGridChangeEvent handler) { FOnChange = std::move(handler); }
  void BeginUpdate() { ++FUpdateCount; }
  // Without a matching BeginUpdate, does nothing.
  void EndUpdate();
  bool Updating() const { return FUpdateCount > 0; }

  // --- Size and layout ------------------------------------------------
  int32_t RowCount() const { return FRowCount; }
  int32_t ColCount() const { return FColCount; }
  // Clamped to 1..kMaxRowCount (1..kMaxColCount), never an error.
  // Shrinking drops every text, value, property, comment, picture, size
  // and outline node of the rows (columns) that fall outside, cuts back
  // merged blocks and the selection, and lowers the fixed and footer
  // counts below the new count.
  void SetRowCount(int32_t count);
  void SetColCount(int32_t count);

  // Fixed (header) rows at the top and columns at the left, footer rows at
  // the bottom and fixed columns at the right: each clamped to
  // 0..count - 1 of its direction.
  int32_t FixedRows() const { return FFixedRows; }
  int32_t FixedCols() const { return FFixedCols; }
  int32_t FixedFooters() const { return FFixedFooters; }
  int32_t FixedRightCols() const { return FFixedRightCols; }
  void SetFixedRows(int32_t count);
  void SetFixedCols(int32_t count);
  void SetFixedFooters(int32_t count);
  void SetFixedRightCols(int32_t count);
  // A footer row that floats under the last row, apart from FixedFooters.
  bool FloatingFooterVisible() const { return FFloatingFooterVisible; }
  void SetFloatingFooterVisible(bool visible);

  // Sizes in pixels; negative values are taken as 0. A row (column) without
  // a size of its own has the default, also after the default changes.
  int32_t DefaultRowHeight() const { return FDefaultRowHeight; }
  int32_t DefaultColWidth() const { return FDefaultColWidth; }
  void SetDefaultRowHeight(int32_t height);
  void SetDefaultColWidth(int32_t width);
  int32_t RowHeights(int32_t row) const;
  int32_t ColWidths(int32_t col) const;
  void SetRowHeights(int32_t row, int32_t height);
  void SetColWidths(int32_t col, int32_t width);

  // Pixels the grid adds to every imported size (lines between cells).
  TGridPoint XYOffset() const { return FXYOffset; }
  void SetXYOffset(TGridPoint offset);

  TPrintOrientation PrintOrientation() const { return FPrintOrientation; }
  void SetPrintOrientation(TPrintOrientation orientation);
  TVerticalAlignment DefaultVerticalAlignment() const { return FDefaultVerticalAlignment; }
  void SetDefaultVerticalAlignment(TVerticalAlignment alignment);

  // --- Texts and typed values -------------------------------------------
  // The cell's text as written, or the text of its typed value.
  std::u16string_view Cells(int32_t col, int32_t row) const;
  // Calls visit(col, text) for every cell of the row that has a text, from
  // left to right: what Cells gives for them, without a search per cell.
  template <class TVisit>
  void VisitRowTexts(int32_t row, TVisit&& visit) const {
    if (!RowInTable(row)) return;
    FTexts.VisitRow(row, [&](int32_t col, std::u16string_view text) {
      if (ColInTable(col)) visit(col, text);
    });
  }
  void SetCells(int32_t col, int32_t row, std::u16string_view text);
  // The same as SetCells(col, row, {}) for every col from firstCol to
  // lastCol, in time that follows what the row holds there, not the span.
  void ClearCells(int32_t firstCol, int32_t row, int32_t lastCol);
  // The same as SetCells: texts are full UTF-16 either way.
  void SetWideCells(int32_t col, int32_t row, std::u16string_view text) { SetCells(col, row, text); }
  void SetInts(int32_t col, int32_t row, int32_t value);
  void SetFloats(int32_t col, int32_t row, double value);
  void SetDates(int32_t col, int32_t row, TDateTime value);
  void SetTimes(int32_t col, int32_t row, TDateTime value);
  TCellValueKind CellValueKind(int32_t col, int32_t row) const;
  // The number of a typed cell; 0 for a text cell.
  double CellNumber(int32_t col, int32_t row) const;

  // The value behind the cell's text, as the sheet it was imported from
  // holds it (whatever the text shows of it): kept by the import, so that
  // the value need not be read again. A text written with SetCells drops
  // it. Empty and Text keep nothing: a cell without a value of its own is
  // Text when it has a text, else Empty.
  void SetCellValue(int32_t col, int32_t row, TSheetValueKind kind, double number);
  TSheetValueKind CellKind(int32_t col, int32_t row) const;
  // The number of a Number or Date (days since 30 December 1899), 1 or 0
  // for a Boolean; 0 otherwise.
  double CellValue(int32_t col, int32_t row) const;

  // Empties every cell and what belongs to cells and rows: texts, values,
  // cell and row properties, comments, pictures, merged blocks and outline
  // nodes. Counts, fixed rows and columns, sizes, XYOffset, the selection
  // and the print and display settings stay.
  void ClearAll();
  // Returns the table to the state it was made in: ClearAll, and every
  // count, fixed count, size, XYOffset, selection and setting as a fresh
  // table has them. The locale settings, the change handler and a batch
  // update in progress stay; what changed is told once.
  void Reset();

  // --- Merged blocks ----------------------------------------------------
  // Merges the block of `colSpan` x `rowSpan` cells whose top-left cell is
  // (col, row), cut back to the table; blocks it overlaps are unmerged
  // first. A block of one cell (or a span below 1) merges nothing. Each
  // covered cell keeps its own text and properties.
  void MergeCells(int32_t col, int32_t row, int32_t colSpan, int32_t rowSpan);
  // Unmerges the block holding the cell, if any.
  void UnmergeCells(int32_t col, int32_t row);
  // The merged block holding the cell (top-left or covered), if any.
  std::optional<TCellBlock> MergedBlock(int32_t col, int32_t row) const;
  // Every merged block, by row and then by column.
  std::vector<TCellBlock> MergedBlocks() const { return FMerged.All(); }

  // --- Cell and row properties ----------------------------------------------
  // The cell's properties: a reference to defaults for a cell without any.
  const TCellStyle& CellStyle(int32_t col, int32_t row) const;
  void SetCellFontColor(int32_t col, int32_t row, TColor color);
  void SetCellFontSize(int32_t col, int32_t row, int32_t points);
  void SetCellFontName(int32_t col, int32_t row, std::u16string_view name);
  void SetCellFontStyle(int32_t col, int32_t row, TFontStyles style);
  void SetCellColor(int32_t col, int32_t row, TColor color);
  void SetCellRotation(int32_t col, int32_t row, int32_t degrees);
  void SetCellAlignment(int32_t col, int32_t row, TCellAlignment alignment);
  void SetCellReadOnly(int32_t col, int32_t row, bool readOnly);

  const TRowStyle& RowStyle(int32_t row) const;
  void SetRowColor(int32_t row, TColor color);
  void SetRowFontColor(int32_t row, TColor color);

  // --- Comments, outline nodes, pictures ---------------------------------
  // A cell has at most one comment: setting one replaces it, an empty text
  // removes it.
  std::u16string_view CellComment(int32_t col, int32_t row) const;
  void SetCellComment(int32_t col, int32_t row, std::u16string_view text);

  // Adds the node of `span` rows from `row` on, cut back to the table; a
  // span below 1 adds nothing. Nodes are kept in the order added.
  void AddOutlineNode(int32_t row, int32_t span);
  const std::vector<TOutlineNode>& OutlineNodes() const { return FOutlineNodes; }

  // Creates the cell's picture, replacing one it had; sizes below 0 are
  // taken as 0.
  void SetCellPicture(int32_t col, int32_t row, TCellPicture picture);
  void RemoveCellPicture(int32_t col, int32_t row);
  // The cell's picture, nullptr when it has none.
  const TCellPicture* CellPicture(int32_t col, int32_t row) const;
  // The picture anchored leftmost in the row, with its column in `col`;
  // nullptr when no cell of the row has one.
  const TCellPicture* FirstRowPicture(int32_t row, int32_t& col) const;

  // --- Row selection ---------------------------------------------------------
  // Selects rows row..row + count - 1, cut back to the table, in place of
  // the selection; nothing is selected when none of them lies in it.
  void SelectRows(int32_t row, int32_t count);
  int32_t SelectedRowCount() const { return FSelectedCount; }
  // The index-th selected row (from 0, top first); -1 when fewer rows are
  // selected.
  int32_t GetSelectedRow(int32_t index) const;

  // Code units the texts' block holds, unused ones included: how much
  // storage the texts take.
  size_t TextStorageLength() const { return FTexts.BlockLength(); }
  // Bytes the values behind the texts take (SetCellValue).
  size_t ValueStorageBytes() const { return FValues.ByteSize(); }

 private:
  using TCellKey = uint64_t;
  struct TTypedValue {
    TCellValueKind Kind;
    double Number;
  };

  bool InTable(int32_t col, int32_t row) const;
  bool ColInTable(int32_t col) const { return 0 <= col && col < FColCount; }
  bool RowInTable(int32_t row) const { return 0 <= row && row < FRowCount; }
  // Tells the handler, or keeps the change for EndUpdate.
  void Changed(TGridChanges changes);
  // Sets `field` to `value` and tells of `changes` when that changed it.
  template <class T>
  void Update(T& field, const T& value, TGridChanges changes);
  void SetTypedValue(int32_t col, int32_t row, TCellValueKind kind, double value);
  template <class T>
  void UpdateStyle(int32_t col, int32_t row, T TCellStyle::*field, const T& value);
  void ClampFixedCounts();
  // Drops the texts, values, properties, comments, pictures and merged
  // blocks of cells outside the first `cols` columns and `rows` rows.
  void DropCellsOutside(int32_t cols, int32_t rows);
  // Drop what lies in rows (columns) from `rows` (`cols`) on; return what
  // that changed.
  TGridChanges DropRowsFrom(int32_t rows);
  TGridChanges DropColsFrom(int32_t cols);

  TLocaleSettings FSettings;
  TGridChangeEvent FOnChange;
  int32_t FUpdateCount = 0;
  TGridChanges FPendingChanges = 0;

  int32_t FRowCount = 1;
  int32_t FColCount = 8;
  int32_t FFixedRows = 0;
  int32_t FFixedCols = 0;
  int32_t FFixedFooters = 0;
  int32_t FFixedRightCols = 0;
  bool FFloatingFooterVisible = false;
  int32_t FDefaultRowHeight = 24;
  int32_t FDefaultColWidth = 30;
  // Own sizes by row and column, -1 for none; as long as the last row
  // (column) given one.
  std::vector<int32_t> FRowHeights;
  std::vector<int32_t> FColWidths;
  TGridPoint FXYOffset;
  TPrintOrientation FPrintOrientation = poPortrait;
  TVerticalAlignment FDefaultVerticalAlignment = vaCenter;

  TCellTextStore FTexts;
  TCellValueStore FValues;
  TMergedBlocks FMerged;
  // Ordered, so that a row's span of cells is cleared at once.
  std::map<TCellKey, TTypedValue> FTypedValues;
  std::unordered_map<TCellKey, TCellStyle> FCellStyles;
  std::unordered_map<int32_t, TRowStyle> FRowStyles;
  std::unordered_map<TCellKey, std::u16string> FComments;
  // Ordered by row, then column: a row's pictures are found together.
  std::map<TCellKey, TCellPicture> FPictures;
  std::vector<TOutlineNode> FOutlineNodes;

  int32_t FSelectedRow = 0;
  int32_t FSelectedCount = 0;
};

// Holds a table in batch update for a scope: BeginUpdate now, EndUpdate
// when the scope ends, also by an exception; nothing when the table was
// destroyed in between (by a handler called during the update, say).
class TCellGridUpdate {
 public:
  explicit TCellGridUpdate(TCellGrid& grid) {
    FGrid.Set(&grid);
    grid.BeginUpdate();
  }
  ~TCellGridUpdate() {
    if (FGrid) FGrid->EndUpdate();
  }
  TCellGridUpdate(const TCellGridUpdate&) = delete;
  TCellGridUpdate& operator=(const TCellGridUpdate&) = delete;

 private:
  TFreeLink<TCellGrid> FGrid;
};

}  // namespace tabulon
