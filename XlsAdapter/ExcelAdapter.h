// Where the grid import gets its spreadsheet objects: an adapter makes a
// new TExcelFile for each import. TXLSAdapter makes TXLSFile objects, the
// native reader over the workbook model, and tells them where to look for
// files: a folder for relative names, or a store of files kept in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "XlsAdapter/ExcelFile.h"
#include "platform/FreeNotification.h"
#include "platform/LocaleSettings.h"

namespace tabulon {

// A store of workbook files kept by name (templates shipped inside a
// program, say). An adapter refers to one without owning it; when the
// store goes away, the adapter forgets it.
class TXlsBaseTemplateStore : public TFreeNotifier {
 public:
  virtual ~TXlsBaseTemplateStore() = default;
  // The bytes of the file stored under `FileName`; fails with the
  // system's message when there is none.
  virtual std::vector<uint8_t> StoredFile(const std::string& FileName) const = 0;
};

// Makes spreadsheet objects. The grid import refers to an adapter without
// owning it and forgets it when it goes away.
class TExcelAdapter : public TFreeNotifier {
 public:
  virtual ~TExcelAdapter() = default;

  // The folder OpenFileAndSearch looks in for a relative file name; empty
  // by default.
  const std::string& BasePathToOpen() const { return FBasePathToOpen; }
  void SetBasePathToOpen(std::string path) { FBasePathToOpen = std::move(path); }

  // A new spreadsheet object, not yet connected; the caller owns it.
  virtual std::unique_ptr<TExcelFile> GetWorkbook() = 0;

 private:
  std::string FBasePathToOpen;
};

// Makes TXLSFile objects that read with the given locale settings (the
// built-in date formats follow them).
class TXLSAdapter : public TExcelAdapter {
 public:
  explicit TXLSAdapter(const TLocaleSettings& settings) : FSettings(settings) {}

  const TLocaleSettings& LocaleSettings() const { return FSettings; }

  // When set, files are taken from the store instead of the file system.
  TXlsBaseTemplateStore* TemplateStore() const { return FTemplateStore.Get(); }
  void SetTemplateStore(TXlsBaseTemplateStore* store) { FTemplateStore.Set(store); }

  // Handed to every TXLSFile made here; only saving would use it.
  bool AllowOverwritingFiles() const { return FAllowOverwritingFiles; }
  void SetAllowOverwritingFiles(bool allow) { FAllowOverwritingFiles = allow; }

  // A new TXLSFile with this adapter and its AllowOverwritingFiles.
  std::unique_ptr<TExcelFile> GetWorkbook() override;

 private:
  TLocaleSettings FSettings;
  TFreeLink<TXlsBaseTemplateStore> FTemplateStore;
  bool FAllowOverwritingFiles = false;
};

}  // namespace tabulon
