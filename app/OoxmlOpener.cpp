/*
 * Sorts a path into the Office Open XML cases: a file passing IsXlsxPackage opens through the xlsx
 * sheet reader, one failing it but named ".xlsb" throws the binary-workbook message, and any other
 * gives null. Password protection is checked apart, by opening the file as a compound document.
 */
#include "app/OoxmlOpener.h"

#include <algorithm>
#include <cctype>

#include "Package/PackageError.h"
#include "XlsAdapter/ole2/Ole2File.h"
#include "XlsxSheet/XlsxSheetSource.h"
#include "platform/FileSource.h"

namespace tabulon {
namespace {

// Case-blind: "Book.XLSB" matches; a path under five characters never does.
bool NamedXlsb(const std::string& path) {
  if (path.size() < 5) return false;
  std::string suffix = path.substr(path.size() - 5);
  std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return suffix == ".xlsb";
}

}  // namespace

std::unique_ptr<TSheetSource> OpenOoxmlWorkbook(const std::string& path, const TLocaleSettings& settings) {
  if (!IsXlsxPackage(path)) {
    if (NamedXlsb(path)) throw EPackageError(kBinaryWorkbook);
    return nullptr;
  }
  return OpenXlsxSheetSource(path, settings);
}

bool IsPasswordProtectedOoxml(const std::string& path) {
  try {
    TFileSource file(path);
    TOle2File container(file);
    return container.FindDir(u"EncryptionInfo") != nullptr;
  } catch (const std::exception&) {
    // Not a readable compound document: the .xls reader says why.
    return false;
  }
}

}  // namespace tabulon
