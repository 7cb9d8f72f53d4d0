// The converter's workflow over any cell texts: Open, Add for a few pair
// sets, Export in each vCard version, through the same handlers and view
// in memory that `xls2vcf convert` drives. Whatever the texts, the workflow
// ends with one of its own messages, never "Error writing file" (the file
// is writable), and what it wrote reads back with our vCard reader as the
// contacts of the rows, in the version chosen.
//
// Input: a header that chooses the pair sets, then the sheet.
//   byte 0          number of pair sets, 1 + b % 3
//   per pair set    a count byte (b % 12 pairs), then two bytes per pair:
//                     the field: b % 12, the eleven names in list order and
//                       11 a name the list does not hold;
//                     the column: bits 0-5 its number; bit 7 set names it
//                       by its header text instead (bit 6 then writes the
//                       text as `xls2vcf columns` prints it)
//   the rest        the sheet in UTF-8: rows end at 0x1E, cells at 0x1F, so
//                   that a cell may hold any line break; the first row is
//                   the header row, as the import writes it to grid row 1
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/BatchConversion.h"
#include "app/ConverterTexts.h"
#include "app/RowContact.h"
#include "app/WorkbookImport.h"
#include "gridio/CellGrid.h"
#include "platform/LocaleSettings.h"
#include "platform/TextEncoding.h"
#include "vcard/Card.h"
#include "vcard/Errors.h"

namespace {

using namespace tabulon;

constexpr char kRowEnd = '\x1E';
constexpr char kCellEnd = '\x1F';

using TSheet = std::vector<std::vector<std::u16string>>;

// Reads the header bytes; past the end every byte is 0.
class TByteReader {
 public:
  TByteReader(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
  uint8_t Next() { return FPos < FSize ? FData[FPos++] : 0; }
  std::string_view Rest() const { return {reinterpret_cast<const char*>(FData) + FPos, FSize - FPos}; }

 private:
  const uint8_t* FData;
  size_t FSize;
  size_t FPos = 0;
};

TSheet SplitSheet(std::string_view text) {
  TSheet sheet;
  // A sheet of an .xls file's size: grid rows 1 to 65,536, columns 1 to 256.
  const size_t maxRows = 65536;
  const size_t maxCols = 256;
  while (!text.empty() && sheet.size() < maxRows) {
    const size_t rowEnd = std::min(text.find(kRowEnd), text.size());
    std::string_view row = text.substr(0, rowEnd);
    text.remove_prefix(std::min(rowEnd + 1, text.size()));
    std::vector<std::u16string>& cells = sheet.emplace_back();
    for (;;) {
      const size_t cellEnd = row.find(kCellEnd);
      if (cells.size() < maxCols) cells.push_back(FromUtf8(row.substr(0, cellEnd)));
      if (cellEnd == std::string_view::npos) break;
      row.remove_prefix(cellEnd + 1);
    }
  }
  return sheet;
}

// Writes the sheet into the grid as the import does: A1 at grid column 1,
// row 1, the grid sized to the sheet.
class TTextImport : public TWorkbookImport {
 public:
  TTextImport(TCellGrid& grid, const TSheet& sheet) : FGrid(grid), FSheet(sheet) {}
  void XLSImport(const std::string&) override {
    TCellGridUpdate update(FGrid);
    size_t cols = 0;
    for (const auto& row : FSheet) cols = std::max(cols, row.size());
    FGrid.SetRowCount(static_cast<int32_t>(FSheet.size()) + 1);
    FGrid.SetColCount(static_cast<int32_t>(cols) + 1);
    for (size_t r = 0; r < FSheet.size(); ++r) {
      for (size_t c = 0; c < FSheet[r].size(); ++c) {
        FGrid.SetCells(static_cast<int32_t>(c + 1), static_cast<int32_t>(r + 1), FSheet[r][c]);
      }
    }
  }
  void SetOnProgress(TImportProgress) override {}
  void SetSheetChoice(TSheetChoice) override {}
  void SetTextChoice(TTextChoice) override {}
  const TImportedFile& Imported() const override { return FImported; }

 private:
  TCellGrid& FGrid;
  const TSheet& FSheet;
  TImportedFile FImported;
};

std::u16string ColumnOf(uint8_t b, const TSheet& sheet) {
  const size_t col = b & 0x3F;
  if (!(b & 0x80)) return FromUtf8(std::to_string(col));
  if (sheet.empty() || sheet.front().empty()) return u"";
  const std::vector<std::u16string>& header = sheet.front();
  const std::u16string& text = header[col % header.size()];
  return (b & 0x40) ? EscapedItemText(text) : text;
}

// A pair as the header gives it; its column may name a header text, so it
// is made into a field and column once the sheet is known.
struct TPairBytes {
  uint8_t Field;
  uint8_t Column;
};

std::vector<TPairBytes> PairSetBytes(TByteReader& in) {
  std::vector<TPairBytes> pairs(in.Next() % 12);
  for (TPairBytes& pair : pairs) pair = {in.Next(), in.Next()};
  return pairs;
}

std::vector<TFieldColumn> PairSet(const std::vector<TPairBytes>& bytes, const TSheet& sheet) {
  std::vector<TFieldColumn> pairs;
  for (const TPairBytes& b : bytes) {
    const size_t field = b.Field % 12;
    pairs.push_back({field < kCardFieldNames.size() ? std::u16string(kCardFieldNames[field]) : u"Surname",
                     ColumnOf(b.Column, sheet)});
  }
  return pairs;
}

constexpr TvCardVersion kVersions[] = {vv21, vv30, vv40};

[[noreturn]] void Fail() { std::abort(); }

// The written file read back: as many contacts as were built, each in the
// version chosen, with its e-mails, phones and addresses. The export writes
// no date but REV's, so a date the reader refuses came from a cell text
// that broke out of its property.
void CheckReadBack(const std::string& file, const TvCard& built, TvCardVersion version) {
  TvCard read;
  try {
    read.LoadFromFile(file);
  } catch (const EvCardError&) {
    Fail();
  }
  const TvContactsCollection& want = built.vContacts();
  const TvContactsCollection& got = read.vContacts();
  if (got.Count() != want.Count()) Fail();
  for (int i = 0; i < got.Count(); ++i) {
    const TvContact& a = want.GetvContact(i);
    const TvContact& b = got.GetvContact(i);
    if (b.vCardVersion() != version) Fail();
    if (b.Emails().Count() != a.Emails().Count() || b.PhoneNumbers().Count() != a.PhoneNumbers().Count() ||
        b.Addresses().Count() != a.Addresses().Count()) {
      Fail();
    }
  }
}

const std::string& OutFile() {
  static const std::string file = [] {
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path dir =
        std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    return (dir / ("fuzz_workflow_export-" + std::to_string(getpid()) + ".vcf")).string();
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TByteReader in(data, size);
  std::vector<std::vector<TPairBytes>> pairBytes(1 + in.Next() % 3);
  for (std::vector<TPairBytes>& set : pairBytes) set = PairSetBytes(in);
  const TSheet sheet = SplitSheet(in.Rest());

  const TLocaleSettings& settings = UsEnglishLocaleSettings();
  for (const std::vector<TPairBytes>& set : pairBytes) {
    const std::vector<TFieldColumn> pairs = PairSet(set, sheet);
    for (int item = 0; item < 3; ++item) {
      TCellGrid grid(settings);
      TTextImport import(grid, sheet);
      TPlainView view;
      TConverter converter(view, grid, import);
      TConversionRequest request;
      request.Book = "sheet.xls";
      request.Out = "";  // first without a file: the pairs stay to be read
      request.VersionItem = item;
      request.Pairs = pairs;
      const std::u16string message = RunConversion(converter, view, request);
      if (message == kMsgNoSaveFile) {
        // The export keeps no contact: build what it should write from the
        // same rows and pairs.
        const TFieldPairs paired = converter.Pairs();
        TvCard built;
        for (int32_t r = 2; r < grid.RowCount(); ++r) {
          if (RowHasContactData(grid, r, paired)) FillContactFromRow(grid, r, paired, built.vContacts().Add());
        }
        view.ClearMessages();
        view.SetSauverFileName(OutFile());
        converter.Button3Click();
        if (view.Messages().size() != 1 || view.Messages().back() != kMsgSaved) Fail();
        CheckReadBack(OutFile(), built, kVersions[item]);
        std::filesystem::remove(OutFile());
      } else if (message != kMsgMissingField && message != kMsgGridEmpty && message != kMsgNoFieldsAdded) {
        Fail();  // "Error writing file" for a writable file, or no message
      }
    }
  }
  return 0;
}
