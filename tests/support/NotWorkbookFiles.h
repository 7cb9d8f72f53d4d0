// Files that are neither workbooks nor delimited text, written on the fly
// for the tests of every path that opens one: a PDF, a ZIP-based workbook,
// a web page saved as .xls, a directory and a FIFO without a writer. (A
// CSV renamed .xls and an empty file are text: the program reads them.)
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tabulon::test {

struct TNotWorkbookFile {
  std::string Name;     // what kind of file it is, for failure reports
  std::string Path;
  std::string Message;     // the message the program refuses it with (it opens files by content)
  std::string XlsMessage;  // the message the .xls reader alone refuses it with
};

// Writes the files into `folder` (which must exist) and returns them with
// the messages each is refused with.
std::vector<TNotWorkbookFile> WriteNotWorkbookFiles(const std::filesystem::path& folder);

// The compound document's own message for what is no compound document.
inline constexpr char kInvalidFileMessage[] = "The file \"\" is invalid";

}  // namespace tabulon::test
