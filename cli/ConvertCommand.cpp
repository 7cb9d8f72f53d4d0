// xls2vcf convert: the window's conversion without the window. The
// workbook is opened, paired and exported by the window's own handlers,
// over a view in memory; what the window would show is printed.
#include <filesystem>
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <system_error>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/BatchConversion.h"
#include "app/ExportTarget.h"
#include "app/ConverterTexts.h"
#include "app/FieldCatalogue.h"
#include "app/HeaderNames.h"
#include "app/ImportCause.h"
#include "app/SavedPairs.h"
#include "app/WindowXlsIO.h"
#include "cli/Commands.h"
#include "cli/PairingOptions.h"
#include "cli/SheetOption.h"
#include "cli/TextOption.h"
#include "platform/LocaleSettings.h"
#include "platform/TextEncoding.h"

namespace tabulon::cli {
namespace {

struct ConvertOptions : TPairingOptions {
  std::string output;
  std::string savePairsFile;
  std::string target = "generic";
};

void RunConvert(const ConvertOptions& options, const TLocaleSettings& settings) {
  TPairedSheet sheet(options, settings);
  TConversionRequest& request = sheet.Request();
  request.Out = options.output;
  std::optional<TSavedPairing> made;
  if (!options.savePairsFile.empty()) {
    request.OnPaired = [&made, &request](TConverter& converter) {
      made = PairingOf(converter.Pairs(), converter.XlsGrid(), request.VersionItem);
    };
  }
  TConverter& converter = sheet.Converter();
  TExportSettings exportSettings = converter.ExportSettings();
  exportSettings.Target = *ExportTargetFromName(options.target);
  converter.SetExportSettings(exportSettings);
  std::u16string cause;
  const std::u16string message = sheet.Convert(cause);
  if (message != kMsgSaved) {
    throw std::runtime_error(ToUtf8(message) + (cause.empty() ? "" : '\n' + ToUtf8(cause)));
  }
  std::cout << ToUtf8(message) << '\n';
  // The pairing is kept once it gave a file: a run that failed leaves an
  // earlier one as it was.
  if (made) SaveSavedPairing(options.savePairsFile, *made);
  // What the file leaves out of the sheet (dates that could not be read),
  // a line each.
  if (!converter.ExportReports().empty()) {
    std::cout.flush();
    for (const std::u16string& report : converter.ExportReports()) std::cerr << ToUtf8(report) << '\n';
  }
  // Saved, but with something left out: said after the message, as the
  // window says it below its own.
  if (!cause.empty()) {
    std::cout.flush();
    std::cerr << ToUtf8(cause) << '\n';
  }
}

}  // namespace

void AddConvertCommand(CLI::App& app, const TLocaleSettings& settings) {
  auto options = std::make_shared<ConvertOptions>();
  CLI::App* convert = app.add_subcommand(
      "convert",
      "Convert a sheet of a workbook (the first by default) into a vCard file, as the window does");
  convert
      ->add_option("BOOK", options->book,
                   "workbook (.xls, .xlsx, .xlsm) or delimited text (.csv, .tsv, .txt)")
      ->required();
  convert->add_option("-o,--output", options->output, "vCard file to write")->required();
  convert->add_option("--vcard", options->version, "vCard version (default 3.0)")
      ->check(CLI::IsMember({"2.1", "3.0", "4.0"}));
  AddPairingOptions(*convert, *options);
  convert->add_option("--save-pairs", options->savePairsFile,
                      "Save the pairs made (by --pair, --pairs and --auto) to this JSON file, with the "
                      "version, header row and date order, once the vCard file is written");
  convert
      ->add_option("--target", options->target,
                   "The address book the file is for; it sets the version, charset, encoding and "
                   "spellings together. generic (default): the version of --vcard, as the standards "
                   "spell it; carddav (Thunderbird, KDE, GNOME, servers): 3.0, or 4.0 with --vcard "
                   "4.0; icloud (iPhone, iCloud, macOS Contacts): 3.0 as Apple writes it, the photo "
                   "as JPEG; google (Google Contacts, Android): 3.0 with the phone kinds Google maps; "
                   "outlook (classic desktop Outlook): Outlook's CSV import file, or 2.1 cards with "
                   "--layout per-contact; basic (old phones, car kits): 2.1, names and phones only")
      ->check(CLI::IsMember({"generic", "carddav", "icloud", "google", "outlook", "basic"}));
  AddSheetOption(*convert, options->sheet);
  AddTextOption(*convert, options->text);
  convert->callback([options, convert, &settings] {
    options->versionGiven = convert->count("--vcard") > 0;
    // The target fixes the version; carddav leaves the choice of 3.0 or 4.0.
    const TExportTarget target = *ExportTargetFromName(options->target);
    if (options->versionGiven && !TargetTakesVersion(target))
      throw CLI::ValidationError("--vcard", "--target " + options->target +
                                                " sets the version itself; leave out --vcard");
    if (options->versionGiven && target == TExportTarget::CardDav && options->version == "2.1")
      throw CLI::ValidationError("--vcard", "--target carddav writes 3.0 or 4.0, not 2.1");
    RunConvert(*options, settings);
  });
}

}  // namespace tabulon::cli
