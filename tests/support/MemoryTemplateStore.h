// Workbook files kept in memory by name, handed to TXLSFile through its
// adapter's template store: how tests open workbooks built in memory by
// name, as the grid import opens files.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "XlsAdapter/ExcelAdapter.h"
#include "XlsAdapter/common/ExcelException.h"
#include "tests/support/BiffBuilder.h"
#include "tests/support/CompoundBuilder.h"

namespace tabulon::testing {

class TMemoryTemplateStore final : public TXlsBaseTemplateStore {
 public:
  // Stores the workbook file of a workbook stream under `name`.
  void Add(const std::string& name, const TBiffStream& stream) {
    Files[name] = MakeWorkbookFile(stream.Data());
  }
  std::vector<uint8_t> StoredFile(const std::string& FileName) const override {
    const auto it = Files.find(FileName);
    if (it == Files.end()) throw EExcelException("no stored file " + FileName);
    return it->second;
  }

  std::map<std::string, Bytes> Files;
};

}  // namespace tabulon::testing
