#include "app/Converter.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <system_error>

#include "app/BatchConversion.h"
#include "app/ComboItems.h"
#include "app/ConverterCauses.h"
#include "app/ConverterTexts.h"
#include "app/ContactExport.h"
#include "app/ExportTarget.h"
#include "app/FieldCatalogue.h"
#include "app/HeaderNames.h"
#include "app/ImportCause.h"
#include "app/RowContact.h"
#include "gridio/WindowImport.h"
#include "platform/TextEncoding.h"

namespace tabulon {
namespace {

constexpr int kVersionV30 = 1;

// The version of VT's item; none for no selection (the contact keeps its
// default).
bool VersionOfItem(int itemIndex, TvCardVersion& version) {
  switch (itemIndex) {
    case 0: version = vv21; return true;
    case 1: version = vv30; return true;
    case 2: version = vv40; return true;
    default: return false;
  }
}

// The pair list's current pair: a list with pairs and no chosen row has
// its first row current.
int CurrentPair(const TPairListControl& list) {
  const int current = list.CurrentPair();
  return current >= 0 && current < list.PairCount() ? current : 0;
}

// The one name of a file however the path spells it, so that a file
// written as "a/../out.vcf" is known again as "out.vcf".
std::string FileKey(const std::string& fileName) {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::weakly_canonical(fileName, error);
  return error ? fileName : path.string();
}

// Something other than a folder is there.
bool FileExists(const std::string& fileName) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::symlink_status(fileName, error);
  return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

// Where a field stands in Carte: the eleven first, sorted by code units,
// then the catalogue's other fields in the catalogue's order.
int64_t OfferedRank(std::u16string_view label) {
  if (std::find(kCardFieldNames.begin(), kCardFieldNames.end(), label) != kCardFieldNames.end())
    return std::count_if(kCardFieldNames.begin(), kCardFieldNames.end(),
                         [&](std::u16string_view name) { return name < label; });
  const std::span<const TCatalogueField> catalogue = FieldCatalogue();
  for (size_t i = 0; i < catalogue.size(); ++i)
    if (catalogue[i].Label == label) return static_cast<int64_t>(kCardFieldNames.size() + i);
  return std::numeric_limits<int64_t>::max();
}

// What the user should know of the files an export wrote into a folder: a
// name taken by a file not ours, the files of an earlier export deleted,
// a list that could not be read or saved.
std::vector<std::u16string> FilesNotes(const TContactFilesResult& written) {
  std::vector<std::u16string> notes;
  for (const TContactFilesNote& note : written.Notes) notes.push_back(FromUtf8(note.Message));
  for (const std::string& path : written.Deleted) {
    notes.push_back(FromUtf8("\"" + path + "\" was deleted: an earlier export wrote it and this one did not."));
  }
  return notes;
}

std::u16string DecimalText(int64_t n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

std::u16string HeaderRowCause(int32_t row, int32_t lastRow) {
  if (lastRow < 1) return u"The sheet has no row.";
  return u"The sheet has no row " + DecimalText(row) + u": its rows are 1 to " + DecimalText(lastRow) + u".";
}

std::u16string JoinedLines(const std::vector<std::u16string>& lines) {
  std::u16string out;
  for (const std::u16string& line : lines) out += (out.empty() ? u"" : u"\n") + line + u".";
  return out;
}

// The folder of a workbook opened by its absolute path; none for a
// relative one, whose folder depends on where the program runs.
std::string WorkbookFolder(const std::string& book) {
  const std::filesystem::path path(book);
  if (!path.is_absolute()) return {};
  return path.lexically_normal().parent_path().string();
}

std::u16string TypeSelectionCause(bool pairChosen, bool columnChosen) {
  if (!pairChosen && !columnChosen)
    return u"Choose a pair in the list, then the column holding its type in XLS File Fields.";
  if (!pairChosen) return u"No pair of the list is chosen.";
  return u"No column of the sheet is chosen to hold the pair's type.";
}

}  // namespace

TConverter::TConverter(TConverterView& view, TCellGrid& grid, TWorkbookImport& import)
    : FView(view), FXlsGrid(grid), FXlsIO(import) {}

void TConverter::ListColumns() {
  TComboControl& champs = FView.Champs();
  champs.Clear();
  // The items come in sheet order, the order the list keeps.
  for (const std::u16string& item : WindowColumnItems(FXlsGrid, FPairs.HeaderRow()))
    champs.Insert(champs.Count(), item);
}

void TConverter::ListCardFields() {
  TComboControl& carte = FView.Carte();
  carte.Clear();
  for (const std::u16string_view name : kCardFieldNames) AddSorted(carte, name);
  if (!FCatalogueFields) return;
  // The others follow the eleven in the catalogue's order, which groups
  // them as they belong together (names, work, phones, addresses...).
  for (const TCatalogueField& field : FieldCatalogue())
    if (!field.WindowField) carte.Insert(carte.Count(), field.Label);
}

void TConverter::ResetToStarted() {
  FView.Champs().Clear();
  FView.Carte().Clear();
  FPairs.Clear();
  FView.VT().SetItemIndex(kVersionV30);
  FView.VT().SetEnabled(true);
  FView.Button2().SetEnabled(true);
  FView.Memo2().Clear();
  FView.ShowSheets({}, -1);
  FView.ShowTextReading(std::nullopt);
  FPairs.SetHeaderRow(1);
  FView.ShowHeaderRow(1, 0);
}

void TConverter::ResetForPairing() {
  FView.Memo2().Clear();
  // Another sheet may be shorter than the header row chosen for the last.
  if (FPairs.HeaderRow() >= FXlsGrid.RowCount()) FPairs.SetHeaderRow(1);
  FView.ShowHeaderRow(FPairs.HeaderRow(), FXlsGrid.RowCount() - 1);
  // A pair takes a column: the table has room for one per column.
  if (FCatalogueFields)
    FPairs.Resize(std::max(TFieldPairs::kEntryCount, FXlsGrid.ColCount()));
  else
    FPairs.Clear();
  ListColumns();
  ListCardFields();
  FView.VT().SetEnabled(true);
  FView.Button2().SetEnabled(true);
}

void TConverter::Button1Click() {
  if (!FView.ChoisirExecute()) return;
  const std::string fileName = FView.ChoisirFileName();
  FView.SetEdit1Text(FromUtf8(fileName));
  // Nothing of the earlier workbook may reach the new grid or an export:
  // the import writes only the new sheet's used area.
  ResetToStarted();
  ResetWindowXlsGrid(FXlsGrid);
  FBookOpen = false;
  FBookName = fileName;
  FOwnFiles.clear();
  if (FChoiceMade) {
    FXlsIO.SetSheetChoice({});
    FXlsIO.SetTextChoice({});
    FChoiceMade = false;
  }
  FTextChoice = {};
  try {
    FXlsIO.XLSImport(fileName);
  } catch (...) {
    // No half-written sheet stays behind.
    ResetWindowXlsGrid(FXlsGrid);
    throw;
  }
  FBookOpen = true;
  ResetForPairing();
  ShowImported(true);
  OfferLastPairing();
}

void TConverter::ShowImported(bool withWarnings) {
  const TImportedFile& file = FXlsIO.Imported();
  const bool listed = file.Sheet >= 1 && static_cast<size_t>(file.Sheet) <= file.SheetNames.size();
  FView.ShowSheets(file.SheetNames, listed ? file.Sheet - 1 : -1);
  FView.ShowTextReading(file.Text);
  if (withWarnings && !file.Warnings.empty()) FView.ShowWarnings(file.Warnings);
}

bool TConverter::TryImport(std::string& error) {
  ResetWindowXlsGrid(FXlsGrid);
  try {
    FXlsIO.XLSImport(FBookName);
    return true;
  } catch (const std::exception& e) {
    ResetWindowXlsGrid(FXlsGrid);
    error = e.what();
    return false;
  }
}

void TConverter::ReadAgain(const TSheetChoice& sheet, const TTextChoice& text) {
  const int32_t shownSheet = FXlsIO.Imported().Sheet;
  FChoiceMade = true;
  FXlsIO.SetSheetChoice(sheet);
  FXlsIO.SetTextChoice(text);
  std::string error;
  if (TryImport(error)) {
    // Another sheet is another list of contacts: a file written for the one
    // shown before is not replaced without asking, as for another workbook.
    if (sheet.Number != shownSheet) FOwnFiles.clear();
    FTextChoice = text;
    ResetForPairing();
    ShowImported(true);
    return;
  }
  // The grid shows again what it showed, read anew: the file may have
  // changed since, so the pairs start again all the same.
  FXlsIO.SetSheetChoice(TSheetChoice{shownSheet, std::nullopt});
  FXlsIO.SetTextChoice(FTextChoice);
  std::string again;
  const bool restored = TryImport(again);
  if (restored) {
    // Its warnings were shown when it was read so first.
    ResetForPairing();
    ShowImported(false);
  } else {
    FBookOpen = false;
    FOwnFiles.clear();
    ResetToStarted();
  }
  FView.ShowMessage(FromUtf8(error), ReadAgainCause(ImportErrorCause(error, FBookName), restored));
}

void TConverter::ChooseSheet(int32_t sheet) {
  const TImportedFile& file = FXlsIO.Imported();
  if (!FBookOpen || sheet < 1 || static_cast<size_t>(sheet) > file.SheetNames.size() || sheet == file.Sheet) return;
  ReadAgain(TSheetChoice{sheet, std::nullopt}, FTextChoice);
}

void TConverter::ChooseEncoding(const std::string& encoding) {
  const TImportedFile& file = FXlsIO.Imported();
  if (!FBookOpen || !file.Text || encoding.empty() || encoding == file.Text->Encoding) return;
  TTextChoice choice = FTextChoice;
  choice.Encoding = encoding;
  ReadAgain(TSheetChoice{file.Sheet, std::nullopt}, choice);
}

void TConverter::ChooseDelimiter(char16_t delimiter) {
  const TImportedFile& file = FXlsIO.Imported();
  if (!FBookOpen || !file.Text || delimiter == 0 || delimiter == file.Text->Delimiter) return;
  TTextChoice choice = FTextChoice;
  choice.Delimiter = delimiter;
  ReadAgain(TSheetChoice{file.Sheet, std::nullopt}, choice);
}

void TConverter::Button2Click() {
  TComboControl& champs = FView.Champs();
  TComboControl& carte = FView.Carte();
  const int columnIndex = champs.ItemIndex();
  const int fieldIndex = carte.ItemIndex();
  if (columnIndex < 0 || columnIndex >= champs.Count() || fieldIndex < 0 ||
      fieldIndex >= carte.Count()) {
    const bool columnChosen = columnIndex >= 0 && columnIndex < champs.Count();
    const bool fieldChosen = fieldIndex >= 0 && fieldIndex < carte.Count();
    FView.ShowMessage(kMsgMissingField, MissingSelectionCause(columnChosen, fieldChosen));
    return;
  }
  AddPair(columnIndex, fieldIndex);
}

bool TConverter::AddPair(int columnIndex, int fieldIndex) {
  TComboControl& champs = FView.Champs();
  TComboControl& carte = FView.Carte();
  const std::u16string key = champs.Item(columnIndex);
  const std::u16string field = carte.Item(fieldIndex);
  // Used entries never outnumber the field names, so this holds; were it
  // ever full, nothing is paired rather than an entry overwritten.
  if (!FPairs.Add(field, ColumnOfItem(key))) return false;
  FView.VT().SetEnabled(false);
  champs.Delete(columnIndex);
  WithdrawField(field, fieldIndex);
  FView.Memo2().Append(key, field);
  if (champs.Count() == 0 || carte.Count() == 0) FView.Button2().SetEnabled(false);
  return true;
}

void TConverter::Button4Click() {
  TPairListControl& memo = FView.Memo2();
  if (memo.PairCount() == 0) {
    FView.ShowMessage(kMsgNothingToRemove);
    return;
  }
  const int pair = CurrentPair(memo);
  // Keys are column items, each listed once, so the pair's own value is the
  // value stored for its key.
  const std::u16string key = memo.Key(pair);
  const std::u16string value = memo.Value(pair);
  memo.Delete(pair);
  FPairs.Remove(value, ColumnOfItem(key));
  AddInColumnOrder(FView.Champs(), key);
  OfferFieldAgain(value);
}

void TConverter::WithdrawField(std::u16string_view label, int index) {
  TComboControl& carte = FView.Carte();
  const TCatalogueField* field = FindFieldByLabel(label);
  if (!FCatalogueFields || field == nullptr) {
    carte.Delete(index);
    return;
  }
  if (!field->SingleValued()) return;  // a list takes further columns
  for (const TCatalogueField& other : FieldCatalogue()) {
    if (&other != field && !FieldsConflict(*field, other)) continue;
    const int at = FindItem(carte, other.Label);
    if (at >= 0) carte.Delete(at);
  }
}

void TConverter::OfferFieldAgain(std::u16string_view label) {
  TComboControl& carte = FView.Carte();
  const TCatalogueField* field = FindFieldByLabel(label);
  if (!FCatalogueFields || field == nullptr) {
    AddRanked(carte, label, OfferedRank);
    return;
  }
  // Every field of the value the pair filled comes back, unless another
  // pair still fills that value; a list field never went.
  for (const TCatalogueField& other : FieldCatalogue()) {
    if (&other != field && !FieldsConflict(*field, other)) continue;
    if (FindItem(carte, other.Label) >= 0) continue;
    bool taken = false;
    for (int32_t j = 0; j < FPairs.Count(); ++j) {
      const TCatalogueField* paired = FPairs[j].Free() ? nullptr : FindFieldByLabel(FPairs[j].Field);
      taken = taken || (paired && (paired == &other || FieldsConflict(*paired, other)));
    }
    if (!taken) AddRanked(carte, other.Label, OfferedRank);
  }
}

void TConverter::TypeColumnClick() {
  TPairListControl& memo = FView.Memo2();
  TComboControl& champs = FView.Champs();
  const int pair = memo.CurrentPair();
  const int columnIndex = champs.ItemIndex();
  const bool pairChosen = pair >= 0 && pair < memo.PairCount();
  const bool columnChosen = columnIndex >= 0 && columnIndex < champs.Count();
  // Unlike Remove, no pair stands in for an unchosen one: a type given to
  // the wrong pair would type every row's item wrongly without a word.
  if (!pairChosen || !columnChosen) {
    FView.ShowMessage(kMsgMissingTypeColumn, TypeSelectionCause(pairChosen, columnChosen));
    return;
  }
  if (!FPairs.SetTypeColumn(ColumnOfItem(memo.Key(pair)), ColumnOfItem(champs.Item(columnIndex)))) {
    FView.ShowMessage(kMsgTakesNoType, memo.Value(pair) +
                                           u" takes no type column: only a phone, an e-mail or a part of an "
                                           u"address does.");
    return;
  }
  ShowTypeColumn(pair);
}

void TConverter::ShowTypeColumn(int pair) {
  TPairListControl& memo = FView.Memo2();
  const std::u16string column = ColumnOfItem(memo.Key(pair));
  for (int32_t i = 0; i < FPairs.Count(); ++i) {
    const TFieldPair& entry = FPairs[i];
    if (entry.Free() || entry.Column != column) continue;
    memo.SetNote(pair, entry.TypeColumn.empty() ? u"" : u" (type: " + entry.TypeColumn + u")");
    return;
  }
}

void TConverter::AddTypeColumn(int32_t column, int32_t typeColumn, std::u16string& line) {
  if (typeColumn <= 0) return;
  const int pair = FView.Memo2().PairCount() - 1;
  if (pair < 0 || !FPairs.SetTypeColumn(DecimalText(column), DecimalText(typeColumn))) {
    line += u"; its type column " + DecimalText(typeColumn) + u" was left: the field takes no type";
    return;
  }
  ShowTypeColumn(pair);
  line += u", its type in column " + DecimalText(typeColumn) + u" \"" +
          EscapedItemText(FXlsGrid.Cells(typeColumn, FPairs.HeaderRow())) + u"\"";
}

void TConverter::SetReadPhotoFiles(bool on) {
  FReadPhotoFiles = on;
  if (!on) FPairs.SetPhotoFolder({});
}

void TConverter::ChooseHeaderRow(int32_t row) {
  if (!FBookOpen || row == FPairs.HeaderRow()) return;
  const int32_t lastRow = FXlsGrid.RowCount() - 1;
  if (row < 1 || row > lastRow) {
    FView.ShowHeaderRow(FPairs.HeaderRow(), lastRow);
    FView.ShowMessage(kMsgNoHeaderRow, HeaderRowCause(row, lastRow));
    return;
  }
  FPairs.SetHeaderRow(row);
  ResetForPairing();
}

bool TConverter::PairColumn(int32_t column, const TCatalogueField& field, std::u16string& line) {
  // Champs keeps its items in column order: the item is found by halves,
  // so that a pairing of thousands of columns does not read the list for
  // each.
  TComboControl& champs = FView.Champs();
  int low = 0, high = champs.Count();
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (ColumnNumber(ColumnOfItem(champs.Item(middle))) < column)
      low = middle + 1;
    else
      high = middle;
  }
  const int columnIndex =
      low < champs.Count() && ColumnNumber(ColumnOfItem(champs.Item(low))) == column ? low : -1;
  const std::u16string header(FXlsGrid.Cells(column, FPairs.HeaderRow()));
  const std::u16string columnText = u"column " + DecimalText(column) + u" \"" + EscapedItemText(header) + u"\"";
  const std::u16string label(field.Label);
  if (columnIndex < 0) {
    line = u"Left " + columnText + u": it is paired already";
    return false;
  }
  const int fieldIndex = FindItem(FView.Carte(), label);
  if (fieldIndex < 0) {
    line = u"Left " + columnText + u": " + label +
           (FCatalogueFields || field.WindowField ? u" or a field filling the same value is paired already"
                                                  : u" is not offered");
    return false;
  }
  if (!AddPair(columnIndex, fieldIndex)) {
    line = u"Left " + columnText + u": no room for another pair";
    return false;
  }
  line = u"Paired " + columnText + u" with " + label;
  return true;
}

std::vector<std::u16string> TConverter::PairSaved(const TSavedPairing& pairing) {
  TPairingMatch match = MatchSavedPairing(pairing, FXlsGrid, FPairs.HeaderRow());
  std::vector<std::u16string> lines = std::move(match.Lines);
  for (const TMatchedPair& pair : match.Pairs) {
    std::u16string line;
    if (PairColumn(pair.Column, *pair.Field, line)) AddTypeColumn(pair.Column, pair.TypeColumn, line);
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::u16string> TConverter::PairAutomatically() {
  const TAutoPairing pairing = AutoPair(FXlsGrid, FPairs);
  std::vector<std::u16string> lines;
  for (const std::u16string& line : pairing.Lines)
    if (line.rfind(u"Paired ", 0) != 0) lines.push_back(line);
  for (const TAutoPair& pair : pairing.Pairs) {
    std::u16string line;
    if (PairColumn(pair.Column, *pair.Field, line)) AddTypeColumn(pair.Column, pair.TypeColumn, line);
    lines.push_back(std::move(line));
  }
  return lines;
}

void TConverter::AutoPairClick() {
  if (!FBookOpen) {
    FView.ShowMessage(kMsgNothingToPair);
    return;
  }
  const std::vector<std::u16string> lines = PairAutomatically();
  FView.ShowMessage(kMsgAutoPaired, JoinedLines(lines));
}

void TConverter::SavePairsClick() {
  if (!FBookOpen || FView.Memo2().PairCount() == 0) {
    FView.ShowMessage(kMsgNothingToSave);
    return;
  }
  const std::string fileName = FView.PairsFileToSave();
  if (fileName.empty()) return;
  const TSavedPairing pairing = PairingOf(FPairs, FXlsGrid, FView.VT().ItemIndex());
  try {
    SaveSavedPairing(fileName, pairing);
  } catch (const std::exception& e) {
    FView.ShowMessage(kMsgErrorWriting, FromUtf8(e.what()));
    return;
  }
  FView.RememberPairing(SavedPairingText(pairing));
  FView.ShowMessage(kMsgPairsSaved);
}

void TConverter::LoadPairsClick() {
  if (!FBookOpen) {
    FView.ShowMessage(kMsgNothingToPair);
    return;
  }
  const std::string fileName = FView.PairsFileToLoad();
  if (fileName.empty()) return;
  TSavedPairing pairing;
  try {
    pairing = LoadSavedPairing(fileName);
  } catch (const std::exception& e) {
    FView.ShowMessage(kMsgPairsNotLoaded, FromUtf8(e.what()));
    return;
  }
  ApplySavedPairing(pairing);
}

void TConverter::ApplySavedPairing(const TSavedPairing& pairing) {
  const int32_t lastRow = FXlsGrid.RowCount() - 1;
  if (pairing.HeaderRow > lastRow) {
    FView.ShowMessage(kMsgPairsNotLoaded, u"Its header row: " + HeaderRowCause(pairing.HeaderRow, lastRow));
    return;
  }
  FPairs.SetHeaderRow(pairing.HeaderRow);
  ResetForPairing();
  FView.VT().SetItemIndex(pairing.VersionItem);
  // A pairing that knows how its sheet writes dates brings that along; one
  // that does not leaves the user's choice.
  if (pairing.DateOrder != TDateOrder::None) {
    FPairs.SetDateOrder(pairing.DateOrder);
    FView.ShowDateOrder(pairing.DateOrder);
  }
  const std::vector<std::u16string> lines = PairSaved(pairing);
  FView.ShowMessage(kMsgPairsLoaded, JoinedLines(lines));
}

void TConverter::OfferLastPairing() {
  const std::string text = FView.LastPairing();
  if (text.empty()) return;
  TSavedPairing pairing;
  try {
    pairing = ParseSavedPairing(text);
  } catch (const std::exception&) {
    return;  // a setting spoilt outside the window: nothing to offer
  }
  if (!SheetFitsPairing(pairing, FXlsGrid) || !FView.AskYesNo(kAskPairAgain)) return;
  ApplySavedPairing(pairing);
}

void TConverter::RememberPairing() {
  if (FView.Memo2().PairCount() == 0) return;
  FView.RememberPairing(SavedPairingText(PairingOf(FPairs, FXlsGrid, FView.VT().ItemIndex())));
}

void TConverter::SaveContacts() {
  const std::string fileName = FContactSink ? std::string() : FView.SauverFileName();
  if (!FContactSink && fileName.empty()) {
    FView.ShowMessage(kMsgNoSaveFile);
    return;
  }
  // Files of one contact each, or split files, replace only what an export
  // of ours wrote there (its list of files says which): there is no one
  // file of the user's to ask about.
  const bool single = FExportSettings.Layout == TFileLayout::Single;
  if (!FContactSink && single && !MayWrite(fileName)) return;
  if (const std::string problem = ExportTargetLayoutProblem(FExportSettings); !problem.empty())
    throw std::runtime_error(problem);
  const int32_t uidColumn = FExportSettings.UidColumn;
  if (uidColumn != 0 && (uidColumn < 1 || uidColumn >= FXlsGrid.ColCount())) {
    // Chosen for another sheet: no row would get the UID of its key.
    throw std::runtime_error("The UID column " + std::to_string(uidColumn) +
                             " is not a column of the sheet: its columns are 1 to " +
                             std::to_string(FXlsGrid.ColCount() - 1) + ".");
  }
  FView.Champs().SetItemIndex(-1);
  FView.Carte().SetItemIndex(-1);
  TvCardVersion chosen = vv30;
  // The target's version; generic (and carddav between 3.0 and 4.0)
  // keeps the one chosen.
  const std::optional<TvCardVersion> version = TargetVersion(
      FExportSettings.Target,
      VersionOfItem(FView.VT().ItemIndex(), chosen) ? std::optional(chosen) : std::nullopt);
  FExportReports.clear();
  FExportNotes.clear();
  FExportFindings = {};
  if (FReadPhotoFiles) FPairs.SetPhotoFolder(WorkbookFolder(FBookName));
  std::vector<std::u16string> reports;
  TExportFindings findings;
  TRowExportOptions options;
  options.Version = version ? &*version : nullptr;
  options.Progress = FOnExportProgress;
  options.Reports = FCatalogueFields ? &reports : nullptr;
  options.Findings = &findings;
  // Once the rows' problems are known, and before any file takes the
  // place of an old one: Strict stops the export, else the user decides.
  bool stopped = false;
  const auto mayGoOn = [this, &stopped](const TExportFindings& found) {
    if (found.Problems.empty()) return true;
    if (FExportSettings.Strict) {
      FView.ShowMessage(kMsgProblemsFound, ProblemLines(found.Problems));
      stopped = true;
    } else if (!FView.ConfirmProblems(found.Problems)) {
      stopped = true;
    }
    return !stopped;
  };
  if (FContactSink) {
    HandRowContacts(FXlsGrid, FPairs, FvCard1, FExportSettings, options, FContactSink);
  } else {
    if (!single && (FExportSettings.Strict || FView.AsksAboutProblems())) {
      // Files of a folder go in place as the export goes: their problems
      // are found in a pass of their own before.
      TExportFindings early = FindExportProblems(FXlsGrid, FPairs, FExportSettings);
      if (!mayGoOn(early)) {
        FExportFindings = std::move(early);
        return;
      }
    }
    const TContactFilesResult written =
        ExportContactFiles(FXlsGrid, FPairs, FvCard1, fileName, FExportSettings, options,
                           single ? std::function<bool()>([&] { return mayGoOn(findings); }) : nullptr);
    if (stopped) {
      FExportFindings = std::move(findings);
      return;
    }
    FExportNotes = FilesNotes(written);
    if (single) FOwnFiles.insert(FileKey(fileName));
  }
  findings.Written = findings.Contacts;
  FExportFindings = std::move(findings);
  FExportReports = std::move(reports);
  RememberPairing();
  // What the file leaves out (dates and photos that could not be read),
  // and what became of the files of a folder, go with the message that it
  // was saved.
  std::vector<std::u16string> shown = FExportReports;
  shown.insert(shown.end(), FExportNotes.begin(), FExportNotes.end());
  FView.ShowExportReports(shown);
  FView.ShowMessage(kMsgSaved, UnaddressedCause(FPairs));
  ResetForPairing();
}

bool TConverter::MayWrite(const std::string& fileName) {
  if (!FileExists(fileName) || FOwnFiles.count(FileKey(fileName)) != 0) return true;
  return FView.AskYesNo(ReplaceQuestion(FromUtf8(fileName)));
}

void TConverter::ReplaceAgreed(const std::string& fileName) { FOwnFiles.insert(FileKey(fileName)); }

void TConverter::Button3Click() {
  if (FXlsGrid.RowCount() == 1) {
    FView.ShowMessage(kMsgGridEmpty, NoContactCause(1, FBookOpen, FPairs));
    return;
  }
  // Checked before any contact is made: each contact is written as soon as
  // it is made, so none may be made for an export that stops here.
  if (FView.Memo2().PairCount() == 0) {
    FView.ShowMessage(kMsgNoFieldsAdded);
    return;
  }
  // No data row, or none with data: an address book of empty contacts
  // would be no use to anyone.
  if (!AnyRowHasContactData(FXlsGrid, FPairs)) {
    FView.ShowMessage(kMsgGridEmpty, NoContactCause(FXlsGrid.RowCount(), FBookOpen, FPairs));
    return;
  }
  try {
    SaveContacts();
  } catch (const std::exception& e) {
    // The writer's own words: the path and the system's reason.
    FView.ShowMessage(kMsgErrorWriting, FromUtf8(e.what()));
  } catch (...) {
    FView.ShowMessage(kMsgErrorWriting);
  }
}

}  // namespace tabulon
