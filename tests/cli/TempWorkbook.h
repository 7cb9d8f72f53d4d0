// A workbook file built in memory for the command-line tests, removed with
// the object.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/BiffBuilder.h"
#include "tests/support/CompoundBuilder.h"

namespace tabulon::testing {

class TTempWorkbook {
 public:
  explicit TTempWorkbook(const TBiffStream& stream)
      : FPath(std::filesystem::temp_directory_path() /
              ("cells-test-" + std::to_string(::getpid()) + "-" + std::to_string(++FCount) + ".xls")) {
    const Bytes file = MakeWorkbookFile(stream.Data());
    std::ofstream(FPath, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                 static_cast<std::streamsize>(file.size()));
  }
  ~TTempWorkbook() { std::filesystem::remove(FPath); }
  TTempWorkbook(const TTempWorkbook&) = delete;
  TTempWorkbook& operator=(const TTempWorkbook&) = delete;
  std::string Path() const { return FPath.string(); }

 private:
  static inline int FCount = 0;
  std::filesystem::path FPath;
};

}  // namespace tabulon::testing
