// xls2vcf convert: the window's conversion without the window. The
// workbook is opened, paired and exported by the window's own handlers,
// over a view in memory; what the window would show is printed.
#include <filesystem>
#include <algorithm>
#include <cstdint>
#include <limits>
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
#include "app/ExportProblems.h"
#include "app/ConversionColumns.h"
#include "app/ConverterTexts.h"
#include "app/FieldCatalogue.h"
#include "app/HeaderNames.h"
#include "app/ImportCause.h"
#include "app/SavedPairs.h"
#include "app/WindowXlsIO.h"
#include "app/ExportSettings.h"
#include "cli/Commands.h"
#include "cli/PairingOptions.h"
#include "cli/SheetOption.h"
#include "cli/TextOption.h"
#include "platform/LocaleSettings.h"
#include "phones/PhoneChecker.h"
#include "platform/TextEncoding.h"

namespace tabulon::cli {
namespace {

struct ConvertOptions : TPairingOptions {
  std::string output;
  std::string savePairsFile;
  std::string target = "generic";
  std::string layout;     // "single" or "per-contact"; empty: not given
  int64_t split = 0;      // --split N; 0: not given
  std::string uidColumn;  // empty: none
  std::string phoneRegion;
  std::string reportFile;
  bool strict = false;
};

// The layout, files per contact and UID column of the options; the UID
// column is named once the sheet is open (UidColumnOf).
TExportSettings LayoutSettings(const ConvertOptions& options) {
  TExportSettings settings;
  if (options.split > 0) {
    if (!options.layout.empty()) {
      throw CLI::ValidationError("--split", "--split N writes files of N contacts each: it takes no --layout");
    }
    settings.Layout = TFileLayout::Split;
    settings.ContactsPerFile = options.split;
  } else if (!options.layout.empty()) {
    settings.Layout = *FileLayoutFromName(options.layout);
  }
  return settings;
}

// The grid column --uid-column names, as --pair names one; a column the
// sheet does not have stops the conversion before anything is written.
int32_t UidColumnOf(TConverter& converter, const std::string& given) {
  std::u16string why;
  const int32_t column = GridColumnOf(converter.XlsGrid(), FromUtf8(given), why, converter.Pairs().HeaderRow());
  if (column < 0) throw std::runtime_error("--uid-column: " + ToUtf8(why));
  return column;
}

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
  const TExportSettings layout = LayoutSettings(options);
  if (!options.uidColumn.empty()) {
    request.OnPaired = [then = std::move(request.OnPaired), &options](TConverter& converter) {
      if (then) then(converter);
      TExportSettings keyed = converter.ExportSettings();
      keyed.UidColumn = UidColumnOf(converter, options.uidColumn);
      converter.SetExportSettings(keyed);
    };
  }
  TConverter& converter = sheet.Converter();
  TExportSettings exportSettings = converter.ExportSettings();
  exportSettings.Target = *ExportTargetFromName(options.target);
  exportSettings.Layout = layout.Layout;
  exportSettings.ContactsPerFile = layout.ContactsPerFile;
  exportSettings.PhoneRegion = options.phoneRegion;
  exportSettings.Strict = options.strict;
  converter.SetExportSettings(exportSettings);
  // Below the header row, only the columns the pairs name are read: the
  // others would cost most of the import and give the file nothing. With
  // --auto any header may be paired, and --uid-column names a column of
  // its own, so every column is read then.
  if (!options.autoPair && options.uidColumn.empty())
    sheet.Import().SetImportColumns(ConversionImportColumns(request));
  std::u16string cause;
  const std::u16string message = sheet.Convert(cause);
  // The report of an export that ran its pass, written or stopped by
  // --strict: the user needs it most when nothing was written.
  if (!options.reportFile.empty() && (message == kMsgSaved || message == kMsgProblemsFound))
    WriteProblemReport(options.reportFile, converter.ExportFindings());
  if (message != kMsgSaved) {
    throw std::runtime_error(ToUtf8(message) + (cause.empty() ? "" : '\n' + ToUtf8(cause)));
  }
  std::cout << ToUtf8(message) << '\n';
  std::cout << ToUtf8(FindingsSummary(converter.ExportFindings())) << '\n';
  // The pairing is kept once it gave a file: a run that failed leaves an
  // earlier one as it was.
  if (made) SaveSavedPairing(options.savePairsFile, *made);
  // What the file leaves out of the sheet (dates that could not be read),
  // a line each; then what became of the files of the folder.
  if (!converter.ExportReports().empty() || !converter.ExportNotes().empty()) {
    std::cout.flush();
    for (const std::u16string& report : converter.ExportReports()) std::cerr << ToUtf8(report) << '\n';
    for (const std::u16string& note : converter.ExportNotes()) std::cerr << ToUtf8(note) << '\n';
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
  convert
      ->add_option("-o,--output", options->output,
                   "vCard file to write; with --layout per-contact, the folder of the files (made when "
                   "missing); with --split, the files are named after it (out.vcf gives out-001.vcf, "
                   "out-002.vcf...)")
      ->required();
  convert
      ->add_option("--layout", options->layout,
                   "single: every contact in the one file -o names (the default); per-contact: a file "
                   "per contact in the folder -o names, named after the contact's formatted name, made "
                   "safe on Windows, macOS and Linux and unique ignoring case. A list of the files "
                   "written (written-by-tabulon.json) lets the next export into the folder replace "
                   "and delete its own files; any other file is left alone")
      ->check(CLI::IsMember({"single", "per-contact"}));
  convert
      ->add_option("--split", options->split,
                   "Files of at most N contacts (N from 1) named after -o, with a list of the files "
                   "written as per-contact has; not with --layout")
      ->check(CLI::Range(int64_t{1}, std::numeric_limits<int64_t>::max()));
  convert->add_option(
      "--uid-column", options->uidColumn,
      "COLUMN (named as --pair names one) holding each contact's key in your own records (a CRM's "
      "id, a customer number: any text): a row whose key cell is not blank gets the UID made from "
      "its key alone, so an address book updates that contact when its name, e-mail or phone "
      "change; editing the key makes it a new contact. A row with a blank key gets the UID of its "
      "name, company, e-mail and first phone, as without this option, and editing those makes it "
      "a new contact. Rows with the same key get distinct UIDs");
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
  convert
      ->add_option("--phone-region", options->phoneRegion,
                   "CC: the country (ISO 3166 code: FR, DE, GB...) the sheet's national phone numbers belong "
                   "to. Each phone is checked and written in international form (\"06 12 34 56 78\" with FR: "
                   "\"+33 6 12 34 56 78\"); one that is not a valid number is written as the sheet shows it "
                   "and reported. Without it only numbers starting with + or 00 are put in international "
                   "form: nothing is guessed from the locale")
      ->check(CLI::Validator(
          [](const std::string& text) -> std::string {
            try {
              TPhoneChecker checker(FromUtf8(text), 0);
            } catch (const EPhoneRegionError& e) {
              return e.what();
            }
            return {};
          },
          "CC", "phone region"));
  convert->add_option("--report", options->reportFile,
                      "Write the problems found in the rows to this JSON file: {\"problems\": [{\"row\": 12, "
                      "\"column\": 4, \"field\": \"Work Email\", \"text\": ..., \"problem\": ...}, ...], "
                      "\"written\": N, \"skipped\": N}, rows and columns as the grid numbers them (also "
                      "with --strict when nothing is written)");
  convert->add_flag("--strict", options->strict,
                    "Write no vCard file when a problem is found in the rows (no name and no organisation, an "
                    "e-mail that is not an address, an invalid phone, a phone the sheet spoilt, a date or photo "
                    "that cannot be read, characters the target cannot carry, a contact, e-mail or phone twice); "
                    "exit with 1");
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
    if (target == TExportTarget::Outlook && options->split > 0)
      throw CLI::ValidationError("--split", "--target outlook writes Outlook's CSV import as one file: leave out "
                                            "--split, or use --layout per-contact for 2.1 cards");
    RunConvert(*options, settings);
  });
}

}  // namespace tabulon::cli
