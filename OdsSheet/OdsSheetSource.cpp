/*
 * Opens an OpenDocument package as a sheet source. The constructor checks the first "mimetype"
 * entry, streams content.xml once through TOdsContentHandler by way of InflateAhead, reads
 * settings.xml for the sheet shown, and points FSheet at the first sheet. Every later lookup goes
 * through FSheet, the sheet last selected. SelectSheet resets the row cursor and the picture
 * budget. Cells are found by binary search over a sheet's rows and then its runs of cells, and a
 * remembered row index makes reading row after row cheap. Pictures stay in the package until asked
 * for and are read within one byte budget per selection.
 */
#include "OdsSheet/OdsSheetSource.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "OdsSheet/OdsContentHandler.h"
#include "OdsSheet/OdsNamespaces.h"
#include "OdsSheet/OdsSheetError.h"
#include "Package/InflateAhead.h"
#include "Package/PackageError.h"
#include "Package/XmlStream.h"
#include "Package/ZipArchive.h"
#include "platform/TextEncoding.h"

namespace tabulon {

namespace {

// Deflate never packs more than about 1,032 bytes into one: an entry
// claiming to inflate further is lying, whatever its directory says.
constexpr uint64_t kDeflateRatio = 1032;
// The largest content.xml read: a full sheet of a million contacts is a
// few hundred megabytes of XML.
constexpr uint64_t kMaxContentBytes = uint64_t{2} << 30;
// settings.xml is read only to learn the sheet shown: a larger one is
// left alone and the first sheet shown.
constexpr uint64_t kMaxSettingsBytes = uint64_t{4} << 20;
// What all the pictures of a sheet may take together.
constexpr uint64_t kPictureBudget = uint64_t{256} << 20;
// The longest "mimetype" entry read: media types are short.
constexpr uint64_t kMimeTypeBytes = 200;

// Caps what may be read from an entry at the smaller of `limit` and what its compressed size could
// inflate to, plus 4,096 bytes of slack: 10,000 compressed bytes allow at most 10,000 × 1,032 +
// 4,096 = 10,324,096 bytes.
uint64_t EntryBudget(const TZipEntry& entry, uint64_t limit) {
  return std::min(limit, entry.CompressedSize * kDeflateRatio + 4096);
}

// Only the last component of the path goes into messages, quoted: "/data/in/book.ods" gives
// "\"book.ods\"".
std::string FileName(const std::string& path) {
  return "\"" + std::filesystem::path(path).filename().string() + "\"";
}

// Finds config:config-item config:name="ActiveTable" in settings.xml.
class TSettingsHandler final : public TXmlHandler {
 public:
  // The flag is cleared at every start tag, so only text directly inside the ActiveTable item
  // counts and text of any child element does not. Once one item has closed, later items are
  // ignored.
  void StartElement(const TXmlName& name, const TXmlAttribute* attributes, size_t count) override {
    FInActiveTable = false;
    if (name.Local != "config-item" || name.Namespace != ods::kConfig || FFound) return;
    for (size_t i = 0; i < count; ++i)
      if (attributes[i].Name.Local == "name" && attributes[i].Name.Namespace == ods::kConfig &&
          attributes[i].Value == "ActiveTable")
        FInActiveTable = true;
  }
  // The first ActiveTable item to close settles the name, so a second one cannot append to it.
  void EndElement(const TXmlName&) override {
    if (FInActiveTable) FFound = true;
    FInActiveTable = false;
  }
  // Appending stops once 1,024 bytes are held, so the name can outgrow that by at most one chunk.
  void Text(std::string_view text) override {
    if (FInActiveTable && ActiveTable.size() < 1024) ActiveTable.append(text);
  }

  // The UTF-8 name found, empty when settings.xml names none.
  std::string ActiveTable;

 private:
  bool FInActiveTable = false;
  bool FFound = false;
};

// The kind comes from the first bytes alone. EMF also needs its first four bytes equal to 1, 0, 0,
// 0 and " EMF" at offset 40, which is why at least 44 bytes are required. Anything shorter than a
// signature, including no bytes at all, is Unknown.
TSheetPictureKind PictureKind(const std::vector<uint8_t>& bytes) {
  auto starts = [&](std::initializer_list<uint8_t> magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
  };
  if (starts({0x89, 'P', 'N', 'G'})) return TSheetPictureKind::Png;
  if (starts({0xFF, 0xD8, 0xFF})) return TSheetPictureKind::Jpeg;
  if (starts({'B', 'M'})) return TSheetPictureKind::Bitmap;
  if (starts({0xD7, 0xCD, 0xC6, 0x9A})) return TSheetPictureKind::Wmf;
  if (bytes.size() >= 44 && starts({1, 0, 0, 0}) && bytes[40] == ' ' && bytes[41] == 'E' && bytes[42] == 'M' &&
      bytes[43] == 'F')
    return TSheetPictureKind::Emf;
  return TSheetPictureKind::Unknown;
}

class TOdsSheetSource final : public TSheetSource {
 public:
  // The order matters. ReadActiveSheet matches names against FSheets, so it must follow
  // ReadContent. Any exception thrown here leaves no source, and the archive closes with its
  // unique_ptr.
  explicit TOdsSheetSource(const std::string& path) : FArchive(TZipArchive::Open(path)) {
    const auto mimeType = OpenDocumentMimeType(*FArchive);
    if (!mimeType)
      throw EOdsError("The file " + FileName(path) +
                      " is a ZIP archive without the \"mimetype\" entry an OpenDocument spreadsheet begins with.");
    if (!IsOpenDocumentSpreadsheet(*mimeType)) throw EOdsError(OpenDocumentRefusal(*mimeType));
    ReadContent(path);
    ReadActiveSheet();
    // With no sheets FSheet stays null, and each accessor that checks it answers 0, nothing or the
    // default.
    if (!FSheets.empty()) FSheet = FSheets.front().get();
  }

  int32_t SheetCount() const override { return static_cast<int32_t>(FSheets.size()); }
  std::u16string SheetName(int32_t sheet) const override { return At(sheet).Name; }
  // Sheets are numbered from 1; 0 means the file has none.
  int32_t ActiveSheet() const override { return FSheets.empty() ? 0 : FActive; }
  // At throws for a number out of range before anything changes. FCursor indexes the previous
  // sheet's rows, so it must restart. The picture budget restarts with each selection.
  void SelectSheet(int32_t sheet) override {
    FSheet = &At(sheet);
    FCursor = 0;
    FPictureBytes = 0;
  }
  int32_t RowLimit() const override { return kMaxSheetRows; }
  int32_t ColumnLimit() const override { return kMaxSheetColumns; }

  int32_t LastRow() const override { return FSheet ? FSheet->LastRow : 0; }
  int32_t LastColumn() const override { return FSheet ? FSheet->LastColumn : 0; }
  int32_t RowLastColumn(int32_t row) const override {
    const TOdsRow* stored = FindRow(row);
    return stored ? stored->LastColumn : 0;
  }

  // A cell inside a run gets the run's content, so each column of a repeated run reads the same.
  // The formula is stored right after the shown text: with TextStart 100, TextSize 3 and
  // FormulaSize 7, the text is bytes 100–102 and the formula bytes 103–109. A cell with no formula
  // shows its text even when formulaAsText is set.
  TSheetCell Cell(int32_t row, int32_t col, bool formulaAsText) override {
    TSheetCell cell;
    const TOdsCell* stored = FindCell(row, col);
    if (!stored) return cell;
    cell.Kind = stored->Kind;
    cell.DateParts = stored->DateParts;
    cell.Number = stored->Number;
    const char* text = FSheet->Text.data() + stored->TextStart;
    if (formulaAsText && stored->FormulaSize > 0) {
      cell.Text = FromUtf8(std::string_view(text + stored->TextSize, stored->FormulaSize));
      cell.ShowsFormula = true;
    } else {
      cell.Text = FromUtf8(std::string_view(text, stored->TextSize));
    }
    return cell;
  }
  // The look of the cell's automatic style over the default; a cell
  // holding nothing shows in the default look.
  TSheetCellStyle CellStyle(int32_t row, int32_t col) override {
    TSheetCellStyle style;
    const TOdsCell* stored = FindCell(row, col);
    // Look 0, or an index past the looks read, falls back to the default style rather than reading
    // outside FLooks.
    if (!stored || stored->Look == 0 || stored->Look >= FLooks.size()) return style;
    const TOdsCellLook& look = FLooks[stored->Look];
    style.Bold = look.Bold;
    style.Italic = look.Italic;
    if (look.FontSize20 > 0) style.FontSize20 = look.FontSize20;
    style.FillColor = look.Fill;
    return style;
  }
  std::optional<TSheetCellStyle> RowStyle(int32_t) override { return std::nullopt; }

  int32_t MergedRangeCount() const override { return FSheet ? static_cast<int32_t>(FSheet->Merges.size()) : 0; }
  TSheetCellRange MergedRangeAt(int32_t row, int32_t col) const override {
    if (FSheet) {
      // Merges are in the order of their first rows: only those starting
      // within the tallest merge's height above the row can hold it.
      const auto& merges = FSheet->Merges;
      // With TallestMerge 3 and row 10, earliest is 8, so only merges whose first row is 8, 9 or
      // 10 are tested.
      const int32_t earliest = row - FSheet->TallestMerge + 1;
      auto it = std::lower_bound(merges.begin(), merges.end(), earliest,
                                 [](const TSheetCellRange& range, int32_t top) { return range.Top < top; });
      for (; it != merges.end() && it->Top <= row; ++it)
        if (it->Left <= col && col <= it->Right && it->Bottom >= row) return *it;
    }
    // A cell outside every merge is returned as a range of itself alone.
    return TSheetCellRange{col, row, col, row};
  }

  // A spreadsheet's defaults: rows of 12.8 points, columns of 2.258 cm.
  int32_t DefaultRowHeight() const override { return 256; }
  int32_t DefaultColumnWidth() const override { return 3120; }
  // A run of size 0 has no height of its own and gives the default.
  int32_t RowHeight(int32_t row) const override {
    const TOdsSizeRun* run = FSheet ? RunAt(FSheet->RowHeights, row) : nullptr;
    return run && run->Size > 0 ? run->Size : DefaultRowHeight();
  }
  int32_t ColumnWidth(int32_t col) const override {
    const TOdsSizeRun* run = FSheet ? RunAt(FSheet->ColumnWidths, col) : nullptr;
    return run && run->Size > 0 ? run->Size : DefaultColumnWidth();
  }
  // Columns outside every run are shown.
  bool ColumnHidden(int32_t col) const override {
    const TOdsSizeRun* run = FSheet ? RunAt(FSheet->ColumnWidths, col) : nullptr;
    return run && run->Hidden;
  }
  int32_t Zoom() const override { return 100; }
  std::optional<TSheetOrientation> PrintOrientation() const override { return std::nullopt; }

  // Notes are kept in row order, so a row's notes form one contiguous range.
  int32_t CommentCount(int32_t row) const override {
    const auto [first, last] = CommentsOf(row);
    return static_cast<int32_t>(last - first);
  }
  // `index` counts only the notes of this row, from 0.
  TSheetComment Comment(int32_t row, int32_t index) const override {
    const auto [first, last] = CommentsOf(row);
    if (index < 0 || index >= last - first) throw EOdsError("The sheet has no such note.");
    return TSheetComment{first[index].Column, first[index].Text};
  }
  // Rows outside every row group have level 0.
  int32_t RowOutlineLevel(int32_t row) const override {
    const TOdsSizeRun* run = FSheet ? RunAt(FSheet->OutlineLevels, row) : nullptr;
    return run ? run->Size : 0;
  }

  int32_t PictureCount() const override { return FSheet ? static_cast<int32_t>(FSheet->Pictures.size()) : 0; }
  // A frame that pointed outside the package, or at a part that is missing, throws. An exhausted
  // budget gives no picture instead of an error. Each read is capped at what remains: with 250 MiB
  // already read, the next picture may take at most 6 MiB, less if its compressed size bounds it
  // lower.
  std::optional<TSheetPicture> Picture(int32_t index) override {
    if (!FSheet || index < 0 || index >= PictureCount()) throw EOdsError("The sheet has no such picture.");
    const TOdsPicture& stored = FSheet->Pictures[static_cast<size_t>(index)];
    if (!stored.Fault.empty()) throw EOdsError(stored.Fault);
    const TZipEntry* entry = FArchive->Find(stored.Part);
    if (!entry) throw EOdsError("The picture \"" + stored.Part + "\" is missing from the file.");
    if (FPictureBytes >= kPictureBudget) return std::nullopt;
    const std::string bytes = FArchive->Read(stored.Part, EntryBudget(*entry, kPictureBudget - FPictureBytes));
    FPictureBytes += bytes.size();
    TSheetPicture picture;
    picture.Bytes.assign(bytes.begin(), bytes.end());
    picture.Kind = PictureKind(picture.Bytes);
    picture.Anchor = stored.Anchor;
    return picture;
  }

 private:
  // content.xml is inflated ahead of the parser under its own inflation bound. The final empty
  // Feed marks the end of input, and only after it are the handler's sheets and looks taken over.
  void ReadContent(const std::string& path) {
    const TZipEntry* content = FArchive->Find("content.xml");
    if (!content)
      throw EOdsError("The OpenDocument spreadsheet " + FileName(path) +
                      " has no \"content.xml\", the part holding its sheets: the file is damaged.");
    TOdsContentHandler handler;
    TXmlStream xml(handler, "content.xml");
    InflateAhead(*FArchive, "content.xml", EntryBudget(*content, kMaxContentBytes),
                 [&](std::string_view chunk) { xml.Feed(chunk); });
    xml.Feed({}, true);
    FSheets = std::move(handler.Sheets());
    FLooks = std::move(handler.Looks());
  }

  // The sheet settings.xml names as shown; the first when it names none,
  // or when settings.xml is missing, large or damaged (it only says how
  // the file was last viewed).
  void ReadActiveSheet() {
    FActive = 1;
    const TZipEntry* settings = FArchive->Find("settings.xml");
    if (!settings || !settings->Fault.empty() || settings->Size > kMaxSettingsBytes) return;
    TSettingsHandler handler;
    try {
      TXmlStream xml(handler, "settings.xml");
      FArchive->Stream("settings.xml", EntryBudget(*settings, kMaxSettingsBytes),
                       [&](std::string_view chunk) { xml.Feed(chunk); });
      xml.Feed({}, true);
    } catch (const EPackageError&) {
      return;
    }
    const std::u16string name = FromUtf8(handler.ActiveTable);
    for (size_t i = 0; i < FSheets.size(); ++i)
      if (FSheets[i]->Name == name) FActive = static_cast<int32_t>(i + 1);
  }

  // Maps the 1-based sheet number to FSheets, throwing outside 1 to SheetCount().
  const TOdsSheet& At(int32_t sheet) const {
    if (sheet < 1 || sheet > SheetCount()) throw EOdsError("The file has no sheet " + std::to_string(sheet) + ".");
    return *FSheets[static_cast<size_t>(sheet - 1)];
  }

  // FCursor is mutable so that const lookups can move it. The row last found and the row after it
  // are tried before the binary search, so reading rows 5, 6 and 7 in turn costs two comparisons
  // each. Rows absent from Rows hold no cells.
  const TOdsRow* FindRow(int32_t row) const {
    if (!FSheet) return nullptr;
    const auto& rows = FSheet->Rows;
    // Rows are read in order: look where the last one was found first.
    if (FCursor < rows.size() && rows[FCursor].Row == row) return &rows[FCursor];
    if (FCursor + 1 < rows.size() && rows[FCursor + 1].Row == row) return &rows[++FCursor];
    const auto it = std::lower_bound(rows.begin(), rows.end(), row,
                                     [](const TOdsRow& stored, int32_t wanted) { return stored.Row < wanted; });
    if (it == rows.end() || it->Row != row) return nullptr;
    FCursor = static_cast<size_t>(it - rows.begin());
    return &*it;
  }

  // upper_bound finds the first run starting after `col`, and the run before it is the only one
  // that can hold `col`. A run at Column 3 with Count 4 covers columns 3 to 6, so column 7 finds
  // nothing.
  const TOdsCell* FindCell(int32_t row, int32_t col) const {
    const TOdsRow* stored = FindRow(row);
    if (!stored) return nullptr;
    const TOdsCell* first = FSheet->Cells.data() + stored->FirstCell;
    const TOdsCell* last = first + stored->CellCount;
    const TOdsCell* it = std::upper_bound(first, last, col,
                                          [](int32_t wanted, const TOdsCell& cell) { return wanted < cell.Column; });
    if (it == first) return nullptr;
    --it;
    return col < it->Column + it->Count ? it : nullptr;
  }

  // The runs must be sorted by First and must not overlap. The run before the first one starting
  // after `at` is the only candidate, and it counts only if `at` does not pass its Last.
  static const TOdsSizeRun* RunAt(const std::vector<TOdsSizeRun>& runs, int32_t at) {
    const auto it = std::upper_bound(runs.begin(), runs.end(), at,
                                     [](int32_t wanted, const TOdsSizeRun& run) { return wanted < run.First; });
    if (it == runs.begin()) return nullptr;
    const TOdsSizeRun& run = *(it - 1);
    return at <= run.Last ? &run : nullptr;
  }

  // Comparing by row alone makes equal_range yield every note of the row. With no sheet, the two
  // null pointers give a count of 0.
  std::pair<const TOdsComment*, const TOdsComment*> CommentsOf(int32_t row) const {
    if (!FSheet) return {nullptr, nullptr};
    const auto& comments = FSheet->Comments;
    const auto range = std::equal_range(comments.begin(), comments.end(), TOdsComment{row, 0, {}},
                                        [](const TOdsComment& a, const TOdsComment& b) { return a.Row < b.Row; });
    return {comments.data() + (range.first - comments.begin()), comments.data() + (range.second - comments.begin())};
  }

  // The archive stays open after loading because pictures are read from it on demand.
  std::unique_ptr<TZipArchive> FArchive;
  std::vector<std::unique_ptr<TOdsSheet>> FSheets;
  std::vector<TOdsCellLook> FLooks;
  // Points into FSheets, which owns every sheet for the source's lifetime.
  const TOdsSheet* FSheet = nullptr;
  int32_t FActive = 1;
  // Index into FSheet->Rows of the row last found.
  mutable size_t FCursor = 0;
  // Bytes of pictures read since the last selection, measured against kPictureBudget.
  uint64_t FPictureBytes = 0;
};

}  // namespace

// The first entry must be named "mimetype", have no fault and be at most 200 bytes. A read that
// fails gives no type rather than throwing.
std::optional<std::string> OpenDocumentMimeType(const TZipArchive& archive) {
  const auto& entries = archive.Entries();
  if (entries.empty() || entries.front().Name != "mimetype" || !entries.front().Fault.empty() ||
      entries.front().Size > kMimeTypeBytes)
    return std::nullopt;
  try {
    return archive.Read("mimetype", kMimeTypeBytes);
  } catch (const EPackageError&) {
    return std::nullopt;
  }
}

// Only an exact match counts: no trimming and no parameters.
bool IsOpenDocumentSpreadsheet(std::string_view mimeType) {
  return mimeType == kOdsMimeType || mimeType == "application/vnd.oasis.opendocument.spreadsheet-template";
}

// The text after the OpenDocument prefix must equal a known suffix exactly. An unknown suffix
// keeps the general wording, and any type outside the prefix is called a ZIP package of another
// kind.
std::string OpenDocumentRefusal(std::string_view mimeType) {
  struct TKind {
    std::string_view Suffix;
    const char* What;
  };
  static constexpr TKind kKinds[] = {
      {"text", "an OpenDocument text document (.odt)"},
      {"text-template", "an OpenDocument text template (.ott)"},
      {"text-master", "an OpenDocument master document (.odm)"},
      {"presentation", "an OpenDocument presentation (.odp)"},
      {"presentation-template", "an OpenDocument presentation template (.otp)"},
      {"graphics", "an OpenDocument drawing (.odg)"},
      {"graphics-template", "an OpenDocument drawing template (.otg)"},
      {"chart", "an OpenDocument chart (.odc)"},
      {"formula", "an OpenDocument formula (.odf)"},
      {"base", "an OpenDocument database (.odb)"},
      {"image", "an OpenDocument image (.odi)"},
  };
  constexpr std::string_view kPrefix = "application/vnd.oasis.opendocument.";
  std::string what = "an OpenDocument file of another kind";
  if (mimeType.starts_with(kPrefix)) {
    const std::string_view suffix = mimeType.substr(kPrefix.size());
    for (const TKind& kind : kKinds)
      if (kind.Suffix == suffix) what = kind.What;
  } else {
    what = "a ZIP package of another kind";
  }
  return "This file is " + what + ", not a spreadsheet: open it in its own program and save the sheet as .ods, "
         ".xlsx or .csv.";
}

// Any EOdsError or EPackageError from the constructor reaches the caller.
std::unique_ptr<TSheetSource> OpenOdsSheetSource(const std::string& path) {
  return std::make_unique<TOdsSheetSource>(path);
}

}  // namespace tabulon
