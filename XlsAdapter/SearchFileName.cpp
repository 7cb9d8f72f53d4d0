/*
 * Resolves a workbook name to the path of an existing file by trying, in turn, the name itself
 * when it is absolute, then the given base folder, then the running program's folder. Each try
 * goes through FileExists, which counts a status error or a directory as absent, and a miss raises
 * EExcelException through FailCantFind.
 */
#include "XlsAdapter/SearchFileName.h"

#include <filesystem>
#include <system_error>

#include "XlsAdapter/common/ExcelException.h"
#include "platform/Printf.h"

namespace tabulon {
namespace {

constexpr char kCantFindFile[] = "Can't find the file \"%s\"";

[[noreturn]] void FailCantFind(const std::string& name) {
  throw EExcelException(Printf(kCantFindFile, name.c_str()));
}

bool FileExists(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

// Every character at or below the space code counts as blank, control characters included, so an
// empty text is blank too.
bool IsBlank(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) > ' ') return false;
  return true;
}

std::string WithTrailingSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// The folder of the running program; empty when the system does not say.
std::string ProgramFolder() {
  std::error_code error;
  // Where /proc/self/exe cannot be read, the error gives an empty folder and the search skips this
  // step.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : program.parent_path().string();
}

}  // namespace

std::string SearchFileName(const std::string& BasePathToOpen, const std::string& FileName) {
  if (!FileName.empty() && FileName.front() == '/') {
    if (FileExists(FileName)) return FileName;
    FailCantFind(FileName);
  }
  // A non-blank base folder is final: a miss there fails with the joined path, and the program's
  // folder is not tried.
  if (!IsBlank(BasePathToOpen)) {
    const std::string path = WithTrailingSlash(BasePathToOpen) + FileName;
    if (FileExists(path)) return path;
    FailCantFind(path);
  }
  // The program and the module that holds this code are one file here.
  const std::string folder = ProgramFolder();
  if (!folder.empty()) {
    const std::string path = WithTrailingSlash(folder) + FileName;
    if (FileExists(path)) return path;
  }
  FailCantFind(FileName);
}

}  // namespace tabulon
