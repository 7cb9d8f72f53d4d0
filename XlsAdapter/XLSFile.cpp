/*
 * Adapts a parsed TWorkbook to a 1-based reading interface. Rows, columns, name indexes and
 * palette positions arrive counted from 1, are shifted to the model's 0-based counts, and results
 * are shifted back. Connect makes an empty workbook, and Open or LoadFromStream then replace it
 * with a parsed one. FindActiveSheet resolves the active sheet into the cached FSheet and
 * FWorkSheet pointers that every sheet read goes through. Reads before Connect throw
 * std::logic_error, and an active sheet outside the listed sheets throws an index error. A chart,
 * or a listed sheet the stream lacks, answers with empty or default values.
 */
#include "XlsAdapter/XLSFile.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <vector>

#include "XlsAdapter/SearchFileName.h"
#include "XlsAdapter/XlsFormatValue.h"
#include "XlsAdapter/biff/Workbook.h"
#include "XlsAdapter/biff/WorkbookFile.h"
#include "XlsAdapter/common/XlsErrors.h"
#include "platform/IntegerClamp.h"
#include "platform/MemorySource.h"

namespace tabulon {
namespace {

// A sheet holds rows 1 to 65,536 and columns 1 to 256.
constexpr int32_t kSheetRows = 65536;
constexpr int32_t kSheetColumns = 256;
constexpr int32_t kChartDefaultColWidth = 10;
constexpr int32_t kChartDefaultRowHeight = 255;

// The model counts rows, columns and palette positions from 0, this
// interface from 1. The lowest number stays as it is rather than wrap: the
// model takes it as outside the sheet.
int32_t ZeroBased(int32_t oneBased) {
  // Example: 1 becomes 0 and 0 becomes -1; only INT32_MIN is kept, since subtracting 1 from it
  // would overflow.
  return oneBased == std::numeric_limits<int32_t>::min() ? oneBased : oneBased - 1;
}

// Each edge of a 0-based model range is shifted to the interface's count: a range 0..0 becomes
// 1..1.
TXlsCellRange OneBased(TXlsCellRange range) {
  return {range.Left + 1, range.Top + 1, range.Right + 1, range.Bottom + 1};
}

// The notes of a 1-based row of the sheet; null when it has none.
const TRecordList<TNoteRecord>* RowNotes(const TWorkSheet* sheet, int32_t Row) {
  // Rows outside 1..65,536 answer null before the cast, which could not hold them as a 16-bit
  // 0-based key.
  if (!sheet || Row < 1 || Row > kSheetRows) return nullptr;
  const auto it = sheet->Notes().find(static_cast<uint16_t>(Row - 1));
  return it == sheet->Notes().end() ? nullptr : &it->second;
}

// The defined name at a 1-based index.
const TNameRecord& NameAt(const TWorkbook& workbook, int32_t index) {
  // Index 1 reads item 0; an index outside 1..Count fails with an index error that names that
  // 1-based range.
  const TNameRecordList& names = workbook.Globals().Names();
  if (index < 1 || static_cast<size_t>(index) > names.Count())
    FailIndexOutOfRange(index, "RangeName", 1, static_cast<int64_t>(names.Count()));
  return names.GetItems(static_cast<size_t>(index - 1));
}

// The runs' first characters counted from 1.
void RunsOneBased(TRTFRunList& runs) {
  // Each run start moves up by one and stops at 65,535 rather than wrapping back to 0.
  for (TRTFRun& run : runs)
    run.FirstChar = static_cast<uint16_t>(std::min<int32_t>(run.FirstChar + 1, UINT16_MAX));
}

}  // namespace

std::unique_ptr<TExcelFile> TXLSAdapter::GetWorkbook() {
  // Each call makes a new file object that shares this adapter's overwrite choice and locale
  // settings; it holds no workbook until Connect or a load.
  return std::make_unique<TXLSFile>(this, FAllowOverwritingFiles, FSettings);
}

TXLSFile::TXLSFile(TXLSAdapter* aAdapter, const TLocaleSettings& settings)
    : TXLSFile(aAdapter, false, settings) {}

// The workbook stays empty until Connect, so every read throws until then.
TXLSFile::TXLSFile(TXLSAdapter* aAdapter, bool aAllowOverwritingFiles, const TLocaleSettings& settings)
    : FAllowOverwritingFiles(aAllowOverwritingFiles), FSettings(settings) {
  FAdapter.Set(aAdapter);
}

TXLSFile::~TXLSFile() = default;

// --- The workbook and its sheets ------------------------------------------------

const TWorkbook& TXLSFile::Workbook() const {
  // A read before Connect, or after Disconnect, is a misuse of the interface rather than a damaged
  // file, so it raises logic_error instead of EExcelException.
  if (!FWorkbook) throw std::logic_error("TXLSFile read before Connect");
  return *FWorkbook;
}

void TXLSFile::SetActiveSheet(int32_t aSheet) {
  // Stores the number even when it is out of range; FindActiveSheet records whether the directory
  // lists it, so later reads fail through Sheet().
  FActiveSheet = aSheet;
  FindActiveSheet();
}

void TXLSFile::FindActiveSheet() {
  // Every cached pointer and the row picture map are cleared first, so a failed lookup leaves
  // nothing of an old workbook behind.
  FRowPictures.clear();
  FActiveSheetListed = false;
  FSheet = nullptr;
  FWorkSheet = nullptr;
  if (!FWorkbook) return;
  // Example: FActiveSheet 1 is index 0; with three listed sheets, indexes 0 to 2 are listed and
  // FActiveSheet 4 gives index 3, which stays unlisted. The 64-bit sum keeps INT32_MIN from
  // wrapping.
  const int64_t index = int64_t{FActiveSheet} - 1;
  if (index < 0 || index >= FWorkbook->Globals().SheetCount()) return;
  FActiveSheetListed = true;
  // A sheet the directory lists but the stream ended before has nothing on
  // it.
  if (static_cast<size_t>(index) >= FWorkbook->SheetCount()) return;
  FSheet = &FWorkbook->GetSheet(static_cast<size_t>(index));
  // A chart or another non-worksheet leaves FWorkSheet null, so cell, picture and size reads
  // return their empty defaults.
  FWorkSheet = dynamic_cast<const TWorkSheet*>(FSheet);
}

const TSheet* TXLSFile::Sheet() const {
  const TWorkbook& workbook = Workbook();
  // The error reports 0-based numbers, from 0 to SheetCount() - 1.
  if (!FActiveSheetListed)
    FailIndexOutOfRange(int64_t{FActiveSheet} - 1, "Items", 0,
                        int64_t{workbook.Globals().SheetCount()} - 1);
  // The result can be null for a sheet that the directory lists but the stream did not contain.
  return FSheet;
}

const TWorkSheet* TXLSFile::WorkSheet() const {
  // Sheet() is called only for its check, so an unlisted sheet fails here instead of reading as
  // empty.
  Sheet();
  return FWorkSheet;
}

void TXLSFile::Connect() {
  // Replaces any loaded workbook with an empty one and looks up the active sheet again.
  FWorkbook = std::make_unique<TWorkbook>(FSettings);
  FindActiveSheet();
}

void TXLSFile::Disconnect() {
  FWorkbook.reset();
  FindActiveSheet();
}

void TXLSFile::Load(std::unique_ptr<TWorkbook> workbook) {
  FWorkbook = std::move(workbook);
  // Selection, column window and modified flag are reset for the new file; the workbook's own
  // active sheet is 0-based, hence the + 1.
  FSelectedSheet = 0;
  FFirstColumn = FLastColumn = 0;
  FIsFileModified = false;
  SetActiveSheet(FWorkbook->GetActiveSheet() + 1);
}

void TXLSFile::OpenFile(const std::string& FileName) { Open(FileName, false); }

void TXLSFile::OpenFileAndSearch(const std::string& FileName) { Open(FileName, true); }

void TXLSFile::Open(const std::string& FileName, bool search) {
  Workbook();  // connected first
  // With a template store, the name is a key into it and the bytes are parsed from memory:
  // searching is skipped and no path is resolved.
  if (FAdapter && FAdapter->TemplateStore()) {
    const std::vector<uint8_t> bytes = FAdapter->TemplateStore()->StoredFile(FileName);
    TMemorySource source(bytes);
    Load(OpenWorkbook(source, FSettings));
    return;
  }
  // Searching needs the adapter's base path; without an adapter, or without search, the name is
  // opened as given.
  const std::string path = search && FAdapter ? SearchFileName(FAdapter->BasePathToOpen(), FileName) : FileName;
  Load(OpenWorkbookFile(path, FSettings));
}

void TXLSFile::LoadFromStream(TByteSource& Stream) {
  Workbook();
  Load(OpenWorkbook(Stream, FSettings));
}

int32_t TXLSFile::SheetCount() const { return Workbook().Globals().SheetCount(); }

void TXLSFile::SelectSheet(int32_t SheetNo) {
  // The number is checked against the listed sheet count, and the error uses 0-based numbers.
  if (SheetNo < 1 || SheetNo > SheetCount())
    FailIndexOutOfRange(int64_t{SheetNo} - 1, "Items", 0, int64_t{SheetCount()} - 1);
  // Only saving would write the choice into the workbook; a loaded
  // workbook stays as it was read.
  FSelectedSheet = SheetNo;
}

std::u16string TXLSFile::ActiveSheetName() const {
  Sheet();  // fails outside the list
  return Workbook().Globals().SheetName(FActiveSheet - 1);
}

bool TXLSFile::IsWorksheet(int32_t index) const {
  // Only sheets actually read from the stream count, so a listed sheet the stream lacks is not a
  // worksheet; the 64-bit index keeps 0 and INT32_MIN from wrapping.
  const int64_t i = int64_t{index} - 1;
  return 0 <= i && static_cast<size_t>(i) < Workbook().SheetCount() &&
         Workbook().IsWorksheet(static_cast<size_t>(i));
}

// --- Cells ------------------------------------------------------------------------

TCellVariant TXLSFile::GetCellValue(int32_t aRow, int32_t aCol) const {
  return GetCellValueX(aRow, aCol).Value;
}

TXlsCellValue TXLSFile::GetCellValueX(int32_t aRow, int32_t aCol) const {
  const TWorkSheet* sheet = WorkSheet();
  // Without a worksheet every cell reads as an empty value.
  if (!sheet) return {};
  return sheet->Cells().CellList().GetValue(int64_t{aRow} - 1, int64_t{aCol} - 1);
}

void TXLSFile::GetCellValueX2(int32_t aRow, int32_t aCol, TXlsCellValue& v,
                              TRTFRunList& RTFRuns) const {
  // The runs are cleared first, so a caller's earlier runs never remain when there is no
  // worksheet.
  RTFRuns.clear();
  const TWorkSheet* sheet = WorkSheet();
  if (!sheet) {
    v = {};
    return;
  }
  v = sheet->Cells().CellList().GetValueX2(int64_t{aRow} - 1, int64_t{aCol} - 1, &RTFRuns);
  // The model gives run starts as 0-based character positions, and the interface counts them from
  // 1.
  RunsOneBased(RTFRuns);
}

std::u16string TXLSFile::GetCellFormula(int32_t, int32_t) const {
  // No formula text engine: formula cells are read by their cached results.
  return {};
}

int32_t TXLSFile::GetCellFormat(int32_t aRow, int32_t aCol) const {
  return GetCellValueX(aRow, aCol).XF;
}

int32_t TXLSFile::MaxRow() const {
  const TWorkSheet* sheet = WorkSheet();
  // The number of row records the sheet holds is taken as its last row.
  return sheet ? static_cast<int32_t>(sheet->Cells().RowList().Count()) : 0;
}

int32_t TXLSFile::MaxCol() const {
  // The largest column of any cell, whatever order the file stored a row's
  // cells in; cells the file puts beyond column 256 lie outside the sheet.
  const TWorkSheet* sheet = WorkSheet();
  if (!sheet) return 0;
  const TCellList& cells = sheet->Cells().CellList();
  int32_t last = 0;
  for (size_t row = 0; row < cells.Count(); ++row) {
    const TCellRecordList items = cells.GetItems(row);
    size_t beyond = 0;
    // Find reports in beyond the position of the first cell at 0-based column 256 or later; the
    // cell before it is the row's last cell inside the sheet, and a row with none inside leaves
    // beyond at 0.
    items.Find(kSheetColumns, beyond);
    if (beyond > 0) last = std::max<int32_t>(last, items.GetItems(beyond - 1).Column() + 1);
  }
  return last;
}

bool TXLSFile::IsEmptyRow(int32_t aRow) const {
  const TWorkSheet* sheet = WorkSheet();
  if (!sheet || aRow < 1) return true;
  const auto row = static_cast<size_t>(aRow - 1);
  // A row is non-empty only when it lies within the cell list and also has a row record.
  return !(row < sheet->Cells().CellList().Count() && sheet->Cells().RowList().HasRow(row));
}

// --- The column window of the offset-addressed reads ------------------------------

void TXLSFile::SetBounds(int32_t aRangePos) {
  const TNameRecord& name = NameAt(Workbook(), aRangePos);
  // The window is kept 0-based: FFirstColumn feeds WindowColumn, and CellCount is C2 - C1 + 1.
  FFirstColumn = name.GetC1();
  FLastColumn = name.GetC2();
}

int32_t TXLSFile::CellCount(int32_t aRow) const {
  const TWorkSheet* sheet = WorkSheet();
  if (!sheet || aRow < 1) return 0;
  if (static_cast<size_t>(aRow - 1) >= sheet->Cells().CellList().Count()) return 0;
  // Example: a name over 0-based columns 2 to 5 gives 4 cells for each row within the cell list,
  // filled or not.
  return FLastColumn - FFirstColumn + 1;
}

TCellVariant TXLSFile::GetCellData(int32_t aRow, int32_t aColOffset) const {
  return GetCellDataX(aRow, aColOffset).Value;
}

TXlsCellValue TXLSFile::GetCellDataX(int32_t aRow, int32_t aColOffset) const {
  return GetCellValueX(aRow, WindowColumn(aColOffset));
}

void TXLSFile::GetCellDataX2(int32_t aRow, int32_t aColOffset, TXlsCellValue& v,
                             TRTFRunList& RTFRuns) const {
  GetCellValueX2(aRow, WindowColumn(aColOffset), v, RTFRuns);
}

int32_t TXLSFile::WindowColumn(int32_t aColOffset) const {
  // 0-based offset from the window's first column, to a 1-based column.
  return ClampToInt32(int64_t{aColOffset} + FFirstColumn + 1);
}

// --- Comments ---------------------------------------------------------------------

int32_t TXLSFile::GetCommentsCount(int32_t Row) const {
  const TRecordList<TNoteRecord>* notes = RowNotes(WorkSheet(), Row);
  return notes ? static_cast<int32_t>(notes->Count()) : 0;
}

std::u16string TXLSFile::GetCommentText(int32_t Row, int32_t aPos) const {
  const TRecordList<TNoteRecord>* notes = RowNotes(WorkSheet(), Row);
  if (!notes || aPos < 0 || static_cast<size_t>(aPos) >= notes->Count()) return {};
  return notes->GetItems(static_cast<size_t>(aPos)).Text();
}

// --- Pictures ---------------------------------------------------------------------

void TXLSFile::BeginSheet() {
  FRowPictures.clear();
  const TWorkSheet* sheet = WorkSheet();
  if (!sheet) return;
  // Drawings are grouped under their row plus 1, in drawing order, so a position within a row
  // indexes that row's list of drawing numbers.
  for (int32_t i = 0; i < sheet->DrawingCount(); ++i)
    FRowPictures[sheet->GetDrawingRow(i) + 1].push_back(i);
}

int32_t TXLSFile::GetPicturesCount(int32_t Row) const {
  const TWorkSheet* sheet = WorkSheet();
  if (!sheet) return 0;
  // A row below 1 stands for the whole sheet: the count is that of all drawings, and positions are
  // then drawing numbers.
  if (Row < 1) return sheet->DrawingCount();
  const auto it = FRowPictures.find(Row);
  return it == FRowPictures.end() ? 0 : static_cast<int32_t>(it->second.size());
}

int32_t TXLSFile::PictureNumber(const TWorkSheet& sheet, int32_t Row, int32_t aPos) const {
  if (Row < 1) return aPos;  // the drawing checks the number
  const auto it = FRowPictures.find(Row);
  if (it == FRowPictures.end() || aPos < 0 || static_cast<size_t>(aPos) >= it->second.size())
    return sheet.DrawingCount();  // out of range: the drawing's message
  return it->second[static_cast<size_t>(aPos)];
}

void TXLSFile::GetPicture(int32_t Row, int32_t aPos, std::vector<uint8_t>* stream,
                          TXlsImgTypes& PicType, TPictureAnchor& Anchor) const {
  // The outputs are reset first, so a sheet without worksheet data yields an Unknown picture with
  // an empty anchor.
  PicType = xli_Unknown;
  Anchor = {};
  const TWorkSheet* sheet = WorkSheet();
  if (!sheet) return;
  const int32_t number = PictureNumber(*sheet, Row, aPos);
  Anchor = OneBasedAnchor(sheet->GetAnchor(number));
  // Without a stream only the anchor is read, and PicType stays xli_Unknown.
  if (stream) PicType = sheet->GetDrawingFromStream(number, *stream);
}

std::u16string TXLSFile::GetPictureName(int32_t Row, int32_t aPos) const {
  const TWorkSheet* sheet = WorkSheet();
  if (!sheet) return {};
  return sheet->GetDrawingName(PictureNumber(*sheet, Row, aPos));
}

int32_t TXLSFile::GetCommentColumn(int32_t Row, int32_t aPos) const {
  const TRecordList<TNoteRecord>* notes = RowNotes(WorkSheet(), Row);
  // A missing note answers column 1.
  if (!notes || aPos < 0 || static_cast<size_t>(aPos) >= notes->Count()) return 1;
  return notes->GetItems(static_cast<size_t>(aPos)).Column() + 1;
}

// --- Defined names ------------------------------------------------------------------

int32_t TXLSFile::RangeCount() const {
  return static_cast<int32_t>(Workbook().Globals().Names().Count());
}
std::u16string TXLSFile::GetRangeName(int32_t index) const { return NameAt(Workbook(), index).Name(); }
int32_t TXLSFile::GetRangeR1(int32_t index) const { return NameAt(Workbook(), index).GetR1() + 1; }
int32_t TXLSFile::GetRangeR2(int32_t index) const { return NameAt(Workbook(), index).GetR2() + 1; }
int32_t TXLSFile::GetRangeC1(int32_t index) const { return NameAt(Workbook(), index).GetC1() + 1; }
int32_t TXLSFile::GetRangeC2(int32_t index) const { return NameAt(Workbook(), index).GetC2() + 1; }
int32_t TXLSFile::GetRangeSheet(int32_t index) const {
  // The name's sheet is resolved through the workbook's references table, and its 0-based result
  // gains 1.
  return NameAt(Workbook(), index).RefersToSheet(Workbook().Globals().References()) + 1;
}

// --- Sizes and formats ------------------------------------------------------------

int32_t TXLSFile::GetColumnWidth(int32_t aCol) const {
  const TWorkSheet* sheet = WorkSheet();
  return sheet ? sheet->GetColWidth(ZeroBased(aCol)) : 0;
}

int32_t TXLSFile::GetColumnWidthHiddenIsZero(int32_t aCol) const {
  const TWorkSheet* sheet = WorkSheet();
  return sheet ? sheet->GetColWidth(ZeroBased(aCol), true) : 0;
}

int32_t TXLSFile::GetRowHeight(int32_t aRow) const {
  const TWorkSheet* sheet = WorkSheet();
  return sheet ? sheet->GetRowHeight(ZeroBased(aRow)) : 0;
}

int32_t TXLSFile::GetRowHeightHiddenIsZero(int32_t aRow) const {
  const TWorkSheet* sheet = WorkSheet();
  return sheet ? sheet->GetRowHeight(ZeroBased(aRow), true) : 0;
}

bool TXLSFile::GetRowHidden(int32_t aRow) const {
  const TWorkSheet* sheet = WorkSheet();
  return sheet && sheet->GetRowHidden(ZeroBased(aRow));
}

bool TXLSFile::GetColumnHidden(int32_t aCol) const {
  const TWorkSheet* sheet = WorkSheet();
  // Unlike the other size reads, columns outside 1..256 are checked here and read as visible.
  return sheet && 1 <= aCol && aCol <= kSheetColumns && sheet->GetColHidden(aCol - 1);
}

int32_t TXLSFile::DefaultColWidth() const {
  const TWorkSheet* sheet = WorkSheet();
  // Sheets without worksheet data answer with fixed defaults.
  return sheet ? sheet->DefColWidth() : kChartDefaultColWidth;
}

int32_t TXLSFile::DefaultRowHeight() const {
  const TWorkSheet* sheet = WorkSheet();
  return sheet ? sheet->DefRowHeight() : kChartDefaultRowHeight;
}

int32_t TXLSFile::GetColumnFormat(int32_t aColumn) const {
  const TWorkSheet* sheet = WorkSheet();
  // -1 when there is no worksheet, where the row format answers 0.
  return sheet ? sheet->GetColFormat(ZeroBased(aColumn)) : -1;
}

int32_t TXLSFile::GetRowFormat(int32_t aRow) const {
  const TWorkSheet* sheet = WorkSheet();
  return sheet ? sheet->GetRowFormat(ZeroBased(aRow)) : 0;
}

int32_t TXLSFile::GetRowOutlineLevel(int32_t aRow) const {
  const TWorkSheet* sheet = WorkSheet();
  if (!sheet || aRow < 1) return 0;
  const TRowRecordList& rows = sheet->Cells().RowList();
  const auto row = static_cast<size_t>(aRow - 1);
  return rows.HasRow(row) ? rows.GetItems(row).OutlineLevel() : 0;
}

uint32_t TXLSFile::GetColorPalette(TColorPaletteRange Index) const {
  // Palette positions arrive 1-based and are shifted like rows.
  return Workbook().Globals().ColorPalette(ZeroBased(Index));
}

TZylFont TXLSFile::GetFontList(int32_t index) const {
  // The file's font indexes skip 4: 4 is taken as 0, those above as one less.
  if (index == 4) index = 0;
  if (index > 4) --index;
  const TFontRecordList& fonts = Workbook().Globals().Fonts();
  // An index out of range falls back to the first font, and an empty list gives a default font.
  if (index < 0 || static_cast<size_t>(index) >= fonts.Count()) index = 0;
  if (fonts.Empty()) return {};
  return fonts.GetItems(static_cast<size_t>(index)).ZylFont();
}

TZylFormat TXLSFile::GetFormatList(int32_t index) const {
  return Workbook().Globals().GetFormatList(index);
}

int32_t TXLSFile::FontListCount() const {
  return static_cast<int32_t>(Workbook().Globals().Fonts().Count());
}

int32_t TXLSFile::FormatListCount() const {
  // Counts the cell format (XF) records that GetFormatList reads.
  return static_cast<int32_t>(Workbook().Globals().XF().Count());
}

// --- Page, view, merged cells, options ----------------------------------------------

int32_t TXLSFile::SheetZoom() const {
  const TSheet* sheet = Sheet();
  // Sheet() rather than WorkSheet(), so a chart also reports its zoom; 100 for a listed sheet the
  // stream lacks.
  return sheet ? sheet->SheetZoom() : 100;
}

uint8_t TXLSFile::PrintOptions() const {
  const TWorkSheet* sheet = WorkSheet();
  if (!sheet || !sheet->Setup()) return 0;
  // Only the low byte of the page setup options is returned.
  return static_cast<uint8_t>(sheet->Setup()->Options() & 0xFF);
}

TXlsCellRange TXLSFile::GetCellMergedBounds(int32_t aRow, int32_t aCol) const {
  const TWorkSheet* sheet = WorkSheet();
  // On other sheets a cell is a range of its own.
  if (!sheet) return {aCol, aRow, aCol, aRow};
  // Example: cell (1, 1) asks the model for (0, 0), and a merge over 0..1 comes back as 1..2.
  return OneBased(sheet->CellMergedBounds(ZeroBased(aRow), ZeroBased(aCol)));
}

TXlsCellRange TXLSFile::GetCellMergedList(int32_t index) const {
  const TWorkSheet* sheet = WorkSheet();
  // This index is 0-based, unlike the indexes of defined names.
  if (!sheet || index < 0 || index >= sheet->CellMergedListCount()) return {};
  return OneBased(sheet->CellMergedList(index));
}

int32_t TXLSFile::CellMergedListCount() const {
  const TWorkSheet* sheet = WorkSheet();
  return sheet ? sheet->CellMergedListCount() : 0;
}

bool TXLSFile::Options1904Dates() const { return Workbook().Globals().Is1904(); }

std::u16string TXLSFile::FormatValue1904(const TCellVariant& value, std::u16string_view Format,
                                         int32_t& Color) const {
  // The date system comes from the workbook's 1904 flag, and the locale from this file's settings.
  return XlsFormatValue(value, Format, Options1904Dates(), Color, FSettings);
}

}  // namespace tabulon
