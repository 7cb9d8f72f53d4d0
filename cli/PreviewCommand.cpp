// xls2vcf preview: the contact one row of a sheet gives, before anything is
// written. The sheet is opened and paired as `convert` does; the row's vCard
// text is printed as the export would write it, and the name an address
// book lists it by after it.
#include <cstdint>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/ExportSettings.h"
#include "app/RowPreview.h"
#include "app/TargetVersions.h"
#include "cli/Commands.h"
#include "cli/PairingOptions.h"
#include "platform/TextEncoding.h"

namespace tabulon::cli {
namespace {

struct PreviewOptions : TPairingOptions {
  std::string target = "generic";
  int32_t row = 0;
};

constexpr const char* kVersionNames[] = {"2.1", "3.0", "4.0"};

// The version the row is shown in: the one asked for (or saved with the
// pairs), when the target writes it.
TvCardVersion PreviewVersion(const PreviewOptions& options, TExportTarget target, int chosenItem) {
  const int item = TargetVersionItem(target, chosenItem);
  if (options.versionGiven && item != chosenItem) {
    throw std::runtime_error("The target " + options.target + " writes vCard " + kVersionNames[item] +
                             ", not the " + options.version + " asked for with --vcard.");
  }
  static constexpr TvCardVersion kVersions[] = {vv21, vv30, vv40};
  return kVersions[item];
}

void RunPreview(const PreviewOptions& options, const TLocaleSettings& settings) {
  TPairedSheet sheet(options, settings);
  std::u16string cause;
  if (const std::optional<std::u16string> stopped = sheet.Pair(cause)) {
    throw std::runtime_error(ToUtf8(*stopped) + (cause.empty() ? "" : '\n' + ToUtf8(cause)));
  }
  const TFieldPairs& pairs = sheet.Converter().Pairs();
  const std::u16string refusal = RowPreviewRefusal(sheet.Grid(), pairs, options.row);
  if (!refusal.empty()) throw std::runtime_error(ToUtf8(refusal));
  TExportSettings exportSettings;
  exportSettings.Target = *ExportTargetFromName(options.target);
  const TvCardVersion version = PreviewVersion(options, exportSettings.Target, sheet.Request().VersionItem);
  TRowPreviewer previewer(sheet.Converter().vCard1());
  const TRowPreview preview = previewer.Preview(sheet.Grid(), pairs, options.row, &version, exportSettings);
  // The card alone on standard output, so that it can be read back or
  // compared; what it leaves out and its title beside it.
  std::cout << preview.Bytes;
  std::cout.flush();
  for (const std::u16string& report : preview.Reports) std::cerr << ToUtf8(report) << '\n';
  std::cerr << "Row " << preview.Row << " is listed as \"" << ToUtf8(preview.Title) << "\" (" << ToUtf8(preview.FnLine)
            << ")\n";
}

}  // namespace

void AddPreviewCommand(CLI::App& app, const TLocaleSettings& settings) {
  auto options = std::make_shared<PreviewOptions>();
  CLI::App* preview = app.add_subcommand(
      "preview", "Print the vCard text of one row of a sheet, paired as for convert, and the name an address "
                 "book lists it by; nothing is written");
  preview
      ->add_option("BOOK", options->book,
                   "workbook (.xls, .xlsx, .xlsm, .ods) or delimited text (.csv, .tsv, .txt)")
      ->required();
  preview
      ->add_option("--row", options->row,
                   "The row to show, as the grid numbers it (the header row is 1 unless --header-row says "
                   "otherwise; the contacts are the rows below it)")
      ->required();
  preview->add_option("--vcard", options->version, "vCard version (default 3.0, or the target's)")
      ->check(CLI::IsMember({"2.1", "3.0", "4.0"}));
  preview
      ->add_option("--target", options->target,
                   "The address book the contact is made for: generic (the version chosen), icloud, google, "
                   "outlook, carddav or basic")
      ->check(CLI::IsMember({"generic", "icloud", "google", "outlook", "carddav", "basic"}));
  AddPairingOptions(*preview, *options);
  AddSheetOption(*preview, options->sheet);
  AddTextOption(*preview, options->text);
  preview->callback([options, preview, &settings] {
    options->versionGiven = preview->count("--vcard") > 0;
    RunPreview(*options, settings);
  });
}

}  // namespace tabulon::cli
