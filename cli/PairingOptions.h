// What `convert` and `preview` share: the options that open a workbook's
// sheet and pair its columns with contact fields, and the sheet opened and
// paired so by the window's own handlers over a view in memory.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/BatchConversion.h"
#include "app/Converter.h"
#include "app/PlainView.h"
#include "app/SavedPairs.h"
#include "cli/SheetOption.h"
#include "cli/TextOption.h"
#include "gridio/CellGrid.h"
#include "platform/LocaleSettings.h"

namespace tabulon::cli {

struct TPairingOptions {
  std::string book;
  std::string version = "3.0";
  bool versionGiven = false;
  std::vector<std::string> pairs;
  std::vector<std::string> pairTypes;
  std::string dateOrder;
  bool autoPair = false;
  bool photoFiles = false;
  int64_t headerRow = 0;  // 0: not given
  std::string pairsFile;
  TSheetOption sheet;
  TTextOption text;
};

// FIELD=COLUMN, split at the first "=": field names hold no "=", headers
// may. CLI::ValidationError for a text without "=".
TFieldColumn ParsePair(const std::string& text);
// COLUMN=TYPE_COLUMN, split at the first "=": a column whose header holds
// "=" is named by its number. CLI::ValidationError for an empty side.
TTypeColumn ParsePairType(const std::string& text);

// "2.1", "3.0", "4.0": the version radio group's item of each.
int VersionItemOf(const std::string& version);

// Adds --date-order: how a date in numbers only is read.
void AddDateOrderOption(CLI::App& command, std::string& dateOrder);

// Adds --pair, --pair-type, --date-order, --auto, --photo-files,
// --header-row and --pairs to `command`.
void AddPairingOptions(CLI::App& command, TPairingOptions& options);

// The options' sheet, opened into a grid of its own and paired by the
// converter as the window would be. Make the request's additions
// (Request()) before Pair or Convert.
class TPairedSheet {
 public:
  TPairedSheet(const TPairingOptions& options, const TLocaleSettings& settings);
  TPairedSheet(const TPairedSheet&) = delete;
  TPairedSheet& operator=(const TPairedSheet&) = delete;

  TConversionRequest& Request() { return FRequest; }
  TCellGrid& Grid() { return FGrid; }
  TWorkbookImport& Import() { return *FImport; }
  TConverter& Converter() { return FConverter; }

  // Opens and pairs (PairConversion): none when every pair was made, else
  // the message that stopped it and its cause. What a text file's reading
  // changed is printed. An import error is thrown with its cause.
  std::optional<std::u16string> Pair(std::u16string& cause);
  // The same through the export (RunConversion): the last message.
  std::u16string Convert(std::u16string& cause);

 private:
  template <class TRun>
  auto Guarded(TRun&& run);

  std::string FBook;
  TCellGrid FGrid;
  std::unique_ptr<TWorkbookImport> FImport;
  TPlainView FView;
  TConverter FConverter;
  std::optional<TSavedPairing> FSaved;
  TConversionRequest FRequest;
  TMorePairs FAutoPairs;
};

}  // namespace tabulon::cli
