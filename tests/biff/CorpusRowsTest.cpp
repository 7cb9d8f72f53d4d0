// The ROW list of every worksheet of the shared corpus is what the model
// held before its cell store was packed: the same length, and for each row
// the same HasRow, height, options, XF index and row format. The reference
// (tests/fixtures/corpus-rows.tsv) holds a digest per sheet, made with the
// same digest from the earlier model.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "XlsAdapter/biff/WorkbookFile.h"
#include "XlsAdapter/common/ExcelException.h"
#include "platform/LocaleSettings.h"
#include "tests/biff/CorpusUtil.h"

namespace tabulon {
namespace {

// FNV-1a over little-endian values.
class TDigest {
 public:
  void Add(uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      FHash ^= (value >> (8 * i)) & 0xFF;
      FHash *= 1099511628211ull;
    }
  }
  uint64_t Value() const { return FHash; }

 private:
  uint64_t FHash = 1469598103934665603ull;
};

std::string RowsLine(const std::string& file, size_t sheet, const TRowRecordList& rows) {
  TDigest digest;
  digest.Add(rows.Count(), 4);
  for (size_t r = 0; r < rows.Count(); ++r) {
    const bool has = rows.HasRow(r);
    digest.Add(has, 1);
    if (!has) continue;
    const TRowEntry row = rows.GetItems(r);
    digest.Add(row.Height, 2);
    digest.Add(row.Options, 2);
    digest.Add(row.XF, 2);
    digest.Add(row.GetXF(), 2);
  }
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016" PRIx64, digest.Value());
  return file + '\t' + std::to_string(sheet) + '\t' + std::to_string(rows.Count()) + '\t' + hash;
}

TEST(CorpusRows, EveryWorksheetKeepsItsRowList) {
  const auto files = CorpusWorkbooks();
  if (files.empty()) GTEST_SKIP() << "no corpus at " << TABULON_CORPUS_DIR;
  std::map<std::string, std::string> expected;  // "file<TAB>sheet" -> line
  std::ifstream reference(std::string(TABULON_SOURCE_DIR) + "/tests/fixtures/corpus-rows.tsv");
  for (std::string line; std::getline(reference, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t second = line.find('\t', line.find('\t') + 1);
    expected[line.substr(0, second)] = line;
  }
  ASSERT_FALSE(expected.empty());
  size_t compared = 0;
  for (const auto& path : files) {
    std::unique_ptr<TWorkbook> workbook;
    try {
      workbook = OpenWorkbookFile(path.string(), UsEnglishLocaleSettings());
    } catch (const EExcelException&) {
      continue;  // refused before and after
    }
    const std::string file = path.filename().string();
    for (size_t sheet = 0; sheet < workbook->SheetCount(); ++sheet) {
      if (!workbook->IsWorksheet(sheet)) continue;
      const std::string line =
          RowsLine(file, sheet, workbook->GetWorkSheets(sheet).Cells().RowList());
      const auto it = expected.find(file + '\t' + std::to_string(sheet));
      ASSERT_NE(it, expected.end()) << file << " sheet " << sheet;
      EXPECT_EQ(line, it->second);
      expected.erase(it);
      ++compared;
    }
  }
  EXPECT_TRUE(expected.empty()) << expected.size() << " sheets no longer loaded, e.g. "
                                << expected.begin()->first;
  std::cout << "  " << compared << " worksheets compared\n";
}

}  // namespace
}  // namespace tabulon
