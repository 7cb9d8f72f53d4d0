// The cell store of a worksheet: every cell in one table of small fixed
// entries in row, then column order, each row's cells found as a range of
// the table, and the ROW records by row. Cells are decoded from their record
// bytes as they are read; only the rare larger ones (formulas with their
// cached results and tokens, LABEL and RSTRING texts) keep their record, in
// a side table. Read-only once the sheet is loaded: any number of readers
// may share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "XlsAdapter/biff/CellRecord.h"
#include "XlsAdapter/biff/FormulaRecords.h"
#include "XlsAdapter/common/RichString.h"
#include "XlsAdapter/biff/RowRecord.h"
#include "XlsAdapter/biff/SST.h"
#include "XlsAdapter/common/XlsCellValue.h"
#include "platform/PagedArray.h"

namespace tabulon {

class TCellList;

// How a cell of the table holds its value.
enum class TCellKind : uint8_t {
  Blank,         // no value (BLANK, MULBLANK)
  Number,        // a double (NUMBER, RK, MULRK)
  Boolean,       // Code is the value (BOOLERR)
  Error,         // Code is the error code (BOOLERR)
  SharedString,  // Ref is the arena offset of the SST entry (LABELSST)
  Record,        // Ref is the position of the cell's record in the side table
};

// One cell of the table: 16 bytes.
struct TCellEntry {
  uint16_t Row = 0;
  uint16_t Col = 0;  // as the file gives it: cells past column 255 are kept
  uint16_t XF = 0;
  TCellKind Kind = TCellKind::Blank;
  uint8_t Code = 0;
  union {
    double Number = 0;
    uint32_t Ref;
  };
};
static_assert(sizeof(TCellEntry) == 16);

// A cell of a loaded sheet: a light view that stays valid as long as the
// workbook does.
class TCellView {
 public:
  TCellView(const TCellList& aList, size_t aIndex) : FList(&aList), FIndex(aIndex) {}

  uint16_t Row() const;
  uint16_t Column() const;
  uint16_t XF() const;
  TCellKind Kind() const;
  bool IsFormula() const;
  // The cell's value; a cell without a value of its own is empty.
  TCellVariant GetValue() const;
  // The value, with the rich-text runs of the cells that have them (shared
  // strings and RSTRING cells); `runs` is emptied for the others.
  TCellVariant GetValueX2(TRTFRunList& runs) const;
  // The value as readers are handed it: value, XF index, formula flag.
  TXlsCellValue CellValue(TRTFRunList* runs = nullptr) const;
  // The record of a cell that keeps one (a formula, a LABEL or an RSTRING
  // cell), none for the others: what the formula engine will need of a
  // formula besides its cached result.
  const TCellRecord* Record() const;

 private:
  const TCellEntry& Entry() const;

  const TCellList* FList;
  size_t FIndex;
};

// The cells of one row, in column order: a light view of the table. Of two
// cells in one column, the one read later comes first.
class TCellRecordList {
 public:
  TCellRecordList() = default;
  TCellRecordList(const TCellList& aList, size_t aFirst, size_t aCount)
      : FList(&aList), FFirst(aFirst), FCount(aCount) {}

  size_t Count() const { return FCount; }
  // `index` must be below Count().
  TCellView GetItems(size_t index) const { return TCellView(*FList, FFirst + index); }
  // Binary search by column: true and the first position with that column
  // (of two cells there, the one read later), or false and the position
  // where such a cell would be inserted.
  bool Find(int32_t aCol, size_t& Index) const;

 private:
  const TCellList* FList = nullptr;
  size_t FFirst = 0;
  size_t FCount = 0;
};

// The cells of a sheet, in row and then column order.
class TCellList {
 public:
  TCellList() = default;
  TCellList(const TCellList&) = delete;
  TCellList& operator=(const TCellList&) = delete;

  // Highest row with a cell + 1.
  size_t Count() const { return FCount; }
  // The cells of a row (none for a row without cells).
  TCellRecordList GetItems(size_t aRow) const;
  // Every cell of the sheet, in row and then column order (of two cells at
  // one address, the one read later first).
  size_t CellCount() const { return FEntries.size(); }
  // `index` must be below CellCount().
  TCellView Cell(size_t index) const { return TCellView(*this, index); }

  // The value of the cell at (Row, Col), 0-based: empty with XF -1 when
  // there is none. `RTFRuns` (when given) receives the runs of a rich
  // string. Fails with "Invalid Row (%d)" / "Invalid Column (%d)" outside
  // rows 0-65535 and columns 0-255.
  TXlsCellValue GetValueX2(int64_t Row, int64_t Col, TRTFRunList* RTFRuns) const;
  TXlsCellValue GetValue(int64_t Row, int64_t Col) const { return GetValueX2(Row, Col, nullptr); }

  // Loading. The shared string table holds the sheet's shared strings and
  // must outlive the list.
  void SetSST(const TSST& aSST) { FSST = &aSST; }
  // Room for `cells` entries, asked for before the cells come.
  void Reserve(size_t cells) { FEntries.reserve(cells); }
  void AddEntry(const TCellEntry& aEntry);
  // Files a cell that keeps its record (formula, LABEL, RSTRING).
  void AddRecord(std::unique_ptr<TCellRecord> aRecord);
  // Gives every formula that refers to shared token data the tokens of its
  // SHRFMLA record; formulas whose key is not found keep theirs.
  void FixFormulas(const TShrFmlaRecordList& ShrFmlas);
  // Puts the cells in row and column order and indexes the rows: done once,
  // at the end of the sheet's load.
  void Finish();
  void Clear();

 private:
  friend class TCellView;
  friend class TCellRecordList;

  // The first cell of a row and the first cell after it.
  struct TRowSpan {
    uint32_t Row;
    uint32_t First;
  };
  // The span of a row in FRowSpans, or none.
  const TRowSpan* FindRow(size_t aRow) const;

  // In pages of its own: a full sheet's table grows to megabytes without
  // being copied, and only the pages that hold cells are touched.
  TPagedArray<TCellEntry> FEntries;
  bool FInOrder = true;  // each entry's address after the one before
  // The rows that have cells, in order, then an end marker whose First is
  // the number of cells.
  std::vector<TRowSpan> FRowSpans;
  std::vector<std::unique_ptr<TCellRecord>> FRecords;  // the side table
  const TSST* FSST = nullptr;
  size_t FCount = 0;
};

class TCells {
 public:
  const TRowRecordList& RowList() const { return FRowList; }
  const TCellList& CellList() const { return FCellList; }

  // Loading, as TCellList and TRowRecordList do it.
  void SetSST(const TSST& aSST) { FCellList.SetSST(aSST); }
  void Reserve(size_t cells) { FCellList.Reserve(cells); }
  void AddCell(const TCellEntry& aEntry) { FCellList.AddEntry(aEntry); }
  void AddCell(std::unique_ptr<TCellRecord> aRecord) { FCellList.AddRecord(std::move(aRecord)); }
  void AddRow(const TRowEntry& aEntry) { FRowList.AddRecord(aEntry); }
  void FixFormulas(const TShrFmlaRecordList& ShrFmlas) { FCellList.FixFormulas(ShrFmlas); }
  // Finishes the cell list and the row list. When the row list is shorter
  // than the cell list, every row that has cells but no ROW record gets a
  // standard one; afterwards the row list is at least as long as the cell
  // list.
  void FixRows();
  void Clear();

 private:
  TRowRecordList FRowList;
  TCellList FCellList;
};

// Decoding cell records in place from their bytes, without a record object.
// Each fails with "Record with ID 0x%x is invalid" when the data is shorter
// than the record kind's layout.
namespace CellBytes {

// Whether cells of that record id are decoded in place: BLANK, NUMBER, RK,
// BOOLERR, LABELSST, MULRK and MULBLANK.
bool IsCellRecord(uint16_t aId);
// The cells of such a record, appended to `out`. A LABELSST cell's Ref is
// the string's position in the table until it is attached (AttachToSST).
void Decode(uint16_t aId, std::span<const uint8_t> data, std::vector<TCellEntry>& out);
// Makes a LABELSST cell refer to its string's entry and counts the
// reference. Fails with "Error reading Excel records. File invalid" when
// the position is not below the number of shared strings.
void AttachToSST(TCellEntry& aEntry, TSST& aSST);

}  // namespace CellBytes

}  // namespace tabulon
