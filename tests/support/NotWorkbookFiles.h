// Files that are not workbooks, written on the fly for the tests of every
// path that opens one: a PDF, a ZIP-based workbook, a CSV renamed .xls, an
// empty file, a directory and a FIFO without a writer.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tabulon::test {

struct TNotWorkbookFile {
  std::string Name;     // what kind of file it is, for failure reports
  std::string Path;
  std::string Message;  // the system's message that refuses it
};

// Writes the files into `folder` (which must exist) and returns them with
// the message each is refused with.
std::vector<TNotWorkbookFile> WriteNotWorkbookFiles(const std::filesystem::path& folder);

// The compound document's own message for what is no compound document.
inline constexpr char kInvalidFileMessage[] = "The file \"\" is invalid";

}  // namespace tabulon::test
