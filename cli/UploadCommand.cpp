// xls2vcf upload: the contacts convert makes, sent to a CardDAV address
// book instead of a file. A second run of the same sheet sends only what
// changed; a card someone else wrote, or changed since, is left alone.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/BatchConversion.h"
#include "app/ConverterTexts.h"
#include "app/ExportSettings.h"
#include "app/WorkbookImport.h"
#include "carddav/CardDavError.h"
#include "carddav/UploadRun.h"
#include "cli/Commands.h"
#include "cli/PairingOptions.h"
#include "cli/SheetOption.h"
#include "cli/TextOption.h"
#include "cli/UploadTransport.h"
#include "platform/TextEncoding.h"

namespace tabulon::cli {
namespace {

// The sheet and its pairing as convert takes them (TPairingOptions); the
// version is 3.0 or, when the address book takes it, 4.0.
struct UploadOptions : TPairingOptions {
  // Kept as typed: parsed for the address book search, and also handed on unchanged as the URL
  // that credentials may be sent to.
  std::string to;
  std::string user;
  std::string addressBook;
  std::string target;
  // Resolved against the paired grid inside ExportedCards; left empty, the export's own UID column
  // stays as it was.
  std::string uidColumn;
  bool deleteMissing = false;
  bool dryRun = false;
  // Besides getting a copy of the report, its name without the extension is the base of the
  // not-uploaded file.
  std::string report;
  std::string caFile;
  bool allowHttp = false;
};

// The host of a URL's authority, without its port.
std::string HostOf(const carddav::TUrl& url) {
  const std::string& authority = url.Authority;
  // A bracketed IPv6 literal keeps its brackets and loses the port: "[::1]:8443" gives "[::1]".
  // rfind(':') alone would cut inside the address.
  if (!authority.empty() && authority[0] == '[') return authority.substr(0, authority.find(']') + 1);
  // Otherwise everything before the last colon: "host:8443" gives "host". With no colon, rfind
  // gives npos and the whole authority is kept.
  return authority.substr(0, authority.rfind(':'));
}

TUploadConnection Connection(const UploadOptions& options, const carddav::TUrl& url) {
  TUploadConnection connection;
  connection.NamedUrl = options.to;
  // The host alone is what a .netrc entry is looked up by.
  connection.Host = HostOf(url);
  connection.User = options.user;
  connection.CaFile = options.caFile;
  connection.AllowHttp = options.allowHttp;
  return connection;
}

// What marks this sheet's cards: the workbook's file name, the sheet's
// name and where the UIDs come from.
std::string SourceOf(const UploadOptions& options, const TImportedFile& imported, int32_t uidColumn) {
  // In UTF-8 whatever the file system's names are: it goes in every card.
  std::string source = ToUtf8(FromUtf8(std::filesystem::path(options.book).filename().string()));
  // Sheet counts from 1; a number with no matching name adds no sheet name rather than indexing
  // past the list.
  if (imported.Sheet >= 1 && static_cast<size_t>(imported.Sheet) <= imported.SheetNames.size())
    source += ", sheet " + ToUtf8(imported.SheetNames[static_cast<size_t>(imported.Sheet - 1)]);
  // A positive column says where the UIDs come from; any other value says they come from names.
  source += uidColumn > 0 ? ", UIDs from column " + std::to_string(uidColumn) : ", UIDs from names";
  return source;
}

// Where the report and the file of contacts that did not arrive go.
std::filesystem::path FailedCardsPath(const UploadOptions& options) {
  // With --report out/run.txt this gives out/run-not-uploaded.vcf; without it, contacts.xlsx gives
  // contacts-not-uploaded.vcf beside the workbook.
  std::filesystem::path base(options.report.empty() ? options.book : options.report);
  base.replace_extension();
  return base.string() + "-not-uploaded.vcf";
}

// The export's cards in memory, made exactly as convert makes them.
std::vector<std::string> ExportedCards(const UploadOptions& options, const TLocaleSettings& settings,
                                       bool version4, std::string& source) {
  TPairedSheet sheet(options, settings);
  TConversionRequest& request = sheet.Request();
  // The address book decides the version, whatever a saved pairing says.
  request.VersionItem = version4 ? 2 : 1;
  TConverter& converter = sheet.Converter();
  std::vector<std::string> cards;
  // Each card is copied into the vector instead of being written to a file; the callback refers to
  // the local cards.
  converter.SetContactSink([&cards](std::string_view bytes) { cards.emplace_back(bytes); });
  std::string uidProblem;
  int32_t uidColumn = 0;
  // Given the paired converter, it sets the target and UID column on that converter's export
  // settings; a UID error is only recorded here and thrown after Convert returns.
  request.OnPaired = [&](TConverter& paired) {
    TExportSettings export_ = paired.ExportSettings();
    export_.Target = TExportTarget::CardDav;
    // CardDav unless --target, checked against the listed names, chooses another.
    if (!options.target.empty()) export_.Target = *ExportTargetFromName(options.target);
    if (!options.uidColumn.empty()) {
      std::u16string why;
      uidColumn = GridColumnOf(paired.XlsGrid(), FromUtf8(options.uidColumn), why, paired.Pairs().HeaderRow());
      // A column that is not found gives a negative number: the message is kept and 0 is stored,
      // so no UID column is set from it.
      if (uidColumn < 0) uidProblem = "--uid-column: " + ToUtf8(why);
      export_.UidColumn = uidColumn < 0 ? 0 : uidColumn;
    }
    paired.SetExportSettings(export_);
  };
  std::u16string cause;
  const std::u16string message = sheet.Convert(cause);
  // The UID error wins over whatever Convert reported, so no cards come back with --uid-column
  // silently ignored.
  if (!uidProblem.empty()) throw std::runtime_error(uidProblem);
  // Anything but the saved message is a failure; a cause, when present, goes on its own line.
  if (message != kMsgSaved)
    throw std::runtime_error(ToUtf8(message) + (cause.empty() ? "" : '\n' + ToUtf8(cause)));
  // After success, the export's reports and any cause are only warnings on stderr, and the upload
  // goes on.
  for (const std::u16string& report : converter.ExportReports()) std::cerr << ToUtf8(report) << '\n';
  if (!cause.empty()) std::cerr << ToUtf8(cause) << '\n';
  // source is set only on success and marks this sheet's cards in the upload run.
  source = SourceOf(options, sheet.Import().Imported(), uidColumn);
  return cards;
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  // Binary and truncating, so the text is written byte for byte over any earlier file.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  // Checked after close, so a failure to open, write or flush is caught by this one test.
  if (!file) throw std::runtime_error("Cannot write \"" + path.string() + "\"");
}

void RunUpload(const UploadOptions& options, const TLocaleSettings& settings) {
  // Parsed before anything else; the sheet is read only afterwards.
  const carddav::TUrl url = carddav::ParseUrl(options.to);
  // In 3.0 the contacts are made first, so that a pairing that fails says
  // so before any password is asked for or any server reached; 4.0 waits
  // for the address book to say it takes it.
  const bool ask4 = options.version == "4.0";
  std::string source;
  std::vector<std::string> cards;
  // For 3.0 the cards, and source with them, are made before the connection.
  if (!ask4) cards = ExportedCards(options, settings, false, source);
  const TUploadConnection connection = Connection(options, url);
  // Making the transport gathers the credentials, which may mean a prompt on the terminal.
  const std::unique_ptr<net::THttpTransport> transport = MakeUploadTransport(connection);
  const carddav::TAddressBook book = carddav::FindAddressBook(*transport, url, options.addressBook);
  if (ask4) {
    if (!book.TakesVersion4)
      std::cerr << "The address book does not say it takes vCard 4.0: the contacts are sent in 3.0\n";
    // The cards are now made in 4.0 when the book announces it, else in 3.0 after the warning
    // above.
    cards = ExportedCards(options, settings, book.TakesVersion4, source);
  }
  carddav::TUploadOptions upload;
  upload.Source = source;
  upload.DeleteMissing = options.deleteMissing;
  upload.DryRun = options.dryRun;
  const carddav::TUploadRun run = carddav::RunUpload(*transport, book, cards, upload);
  const std::string report = carddav::UploadReport(run);
  std::cout << report;
  std::cout.flush();
  if (!options.report.empty()) WriteText(options.report, report);
  // A dry run, or a run where nothing failed, ends here without error.
  if (run.DryRun || run.Result.Failed == 0) return;
  const std::filesystem::path failed = FailedCardsPath(options);
  const std::string failedCards = carddav::FailedCards(run);
  // The file is written only when there is text for it; the command fails below either way.
  if (!failedCards.empty()) WriteText(failed, failedCards);
  throw std::runtime_error(std::to_string(run.Result.Failed) + " contacts did not arrive" +
                           (failedCards.empty() ? std::string() : "; they are in \"" + failed.string() + "\""));
}

}  // namespace

void AddUploadCommand(CLI::App& app, const TLocaleSettings& settings) {
  // Shared with the callback, which outlives this function; CLI11 stores each parsed value in it.
  auto options = std::make_shared<UploadOptions>();
  CLI::App* upload = app.add_subcommand(
      "upload",
      "Send the contacts of a sheet to a CardDAV address book (Nextcloud, iCloud, Fastmail, Radicale...). "
      "Run again, it updates what changed instead of adding copies");
  upload->add_option("BOOK", options->book, "workbook (.xls, .xlsx, .xlsm, .ods) or delimited text")->required();
  upload->add_option("--to", options->to,
                     "The address book's URL, or the server's: its address books are then looked for")
      ->required();
  upload->add_option("--user", options->user,
                     "The user name. The password comes from TABULON_PASSWORD (or a token from TABULON_TOKEN), "
                     "~/.netrc, or is asked for without echo; never from the command line");
  upload->add_option("--addressbook", options->addressBook,
                     "Which of the user's address books, by display name or path, when there are several");
  upload->add_option("--vcard", options->version,
                     "vCard version (default 3.0); 4.0 only when the address book says it takes it")
      ->check(CLI::IsMember({"3.0", "4.0"}));
  // Each --pair takes one value, so the flag is repeated to build the list.
  upload->add_option("--pair", options->pairs, "FIELD=COLUMN, as convert takes it")->allow_extra_args(false);
  upload->add_option("--pair-type", options->pairTypes, "COLUMN=TYPE_COLUMN, as convert takes it")
      ->allow_extra_args(false);
  upload->add_flag("--auto", options->autoPair, "Pair the columns whose header names a field, as convert does");
  upload->add_option("--pairs", options->pairsFile,
                     "A pairing saved with convert --save-pairs; its header row and date order come with it");
  AddDateOrderOption(*upload, options->dateOrder);
  upload->add_option("--header-row", options->headerRow, "The row of the column headers (default 1)")
      ->check(CLI::PositiveNumber);
  // No default here: left empty, ExportedCards keeps CardDav.
  upload->add_option("--target", options->target, "The address book the cards are made for (default carddav)")
      ->check(CLI::IsMember({"generic", "icloud", "google", "outlook", "carddav", "basic"}));
  upload->add_option("--uid-column", options->uidColumn,
                     "The column whose cell, when not blank, gives the contact's UID (number, item or header)");
  upload->add_flag("--delete-missing", options->deleteMissing,
                   "Delete the cards this sheet uploaded before whose rows are gone (and only those)");
  upload->add_flag("--dry-run", options->dryRun,
                   "Say what would be created, updated, deleted and left alone; send nothing");
  upload->add_option("--report", options->report,
                     "Write the report to this file; the contacts that did not arrive go beside it");
  upload->add_option("--ca-file", options->caFile, "Verify the server against this CA certificate (PEM)");
  upload->add_flag("--allow-http", options->allowHttp, "Allow plain http to a host that is not this machine");
  upload->add_flag("--photo-files", options->photoFiles, "Photo cells may name image files, as convert takes them");
  AddSheetOption(*upload, options->sheet);
  AddTextOption(*upload, options->text);
  // settings is captured by reference and must outlive the parsing that runs the callback.
  upload->callback([options, &settings] { RunUpload(*options, settings); });
}

}  // namespace tabulon::cli
