// The converter's workflow: the four button handlers of the window and the
// two routines that fill its lists, over a table of cell texts (the grid
// XlsGrid), its import component XlsIO and an abstract view. The handlers
// run one at a time on one thread; each may run in any state.
//
// States (what the view shows):
//   Started          VT enabled on "V3.0", Add enabled, lists and pairs empty
//   Workbook loaded  after Open: columns with a header (in sheet order) and
//                    the 11 field names (then, with the catalogue, the
//                    other fields) offered, no pairs
//   Associating      after the first Add: VT disabled; each pair's column
//                    and field no longer offered; Add disabled once either
//                    list runs empty (Remove does not enable it again)
//   Exported         after a successful export: as after Open, the grid kept
// An export that stops with a message leaves the state as it was. Choosing
// another sheet, or another reading of a text file, returns to Workbook
// loaded over the grid read again, the version kept.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/ContactExport.h"
#include "app/ConverterView.h"
#include "app/ExportSettings.h"
#include "app/FieldPairs.h"
#include "app/SavedPairs.h"
#include "app/WorkbookImport.h"
#include "gridio/CellGrid.h"
#include "vcard/Card.h"

namespace tabulon {

class TConverter {
 public:
  // `grid` and `import` (bound to `grid`) belong to the window and outlive
  // the converter.
  TConverter(TConverterView& view, TCellGrid& grid, TWorkbookImport& import);
  TConverter(const TConverter&) = delete;
  TConverter& operator=(const TConverter&) = delete;

  // Open: the open dialog, then the workbook into the grid, and the lists
  // filled for pairing. The grid is cleared first, so nothing of an
  // earlier workbook remains. An import error is not caught: it leaves the
  // window as at start-up with the new path shown, and reaches the caller,
  // whose one top-level handler shows its message.
  void Button1Click();
  // Add: pairs the selected column with the selected field.
  void Button2Click();
  // Remove: gives the current pair's column and field back to the lists.
  void Button4Click();
  // Export: one contact per data row with data, written to the chosen file
  // as it is made; none is kept (vCard1 holds none afterwards).
  void Button3Click();

  // The user chose sheet `sheet` (from 1, in the file's order) of the open
  // file: it is read into the grid in place of the one shown. The pairs
  // start again, since they name the columns of the sheet that was there;
  // the version stays as chosen. A sheet that can't be read leaves its
  // message and the sheet that was shown. Nothing happens without a file
  // open, for the sheet shown already, or for a sheet the file does not
  // have.
  void ChooseSheet(int32_t sheet);
  // The user chose how the open text file is read: its encoding (a name
  // the import knows, "Windows-1250") or its delimiter. The file is read
  // again with that choice and the user's earlier one of the other (else
  // the other is guessed again), and the pairs start again as for another
  // sheet. Nothing happens when no text file is open or the choice is the
  // reading shown.
  void ChooseEncoding(const std::string& encoding);
  void ChooseDelimiter(char16_t delimiter);

  // The user named the header row: the row whose texts name the columns,
  // the data rows following it (rows above it are no contacts). The lists
  // are filled again from it and the pairs start again, as for another
  // sheet; the version stays. A row the sheet does not have is refused
  // with a message, and the row shown stays. Nothing happens without a
  // file open. Each Open starts on row 1.
  void ChooseHeaderRow(int32_t row);

  // "Auto-pair": the columns whose header names a field (app/HeaderNames.h)
  // are paired with it, as if the user had added each pair, after the pairs
  // already in the list, which stay and win; a message says what was
  // paired and what was left.
  void AutoPairClick();
  // "Save pairs...": the pairs in the list, with the version and header
  // row, to a file the user names (app/SavedPairs.h).
  void SavePairsClick();
  // "Load pairs...": a saved pairing from a file the user names takes the
  // place of the pairs in the list: its header row and version are
  // chosen, and each pair is made where its header is found; a message
  // says what was left.
  void LoadPairsClick();

  // "Type column": the column chosen in Champs holds, row by row, the type
  // in words ("Mobile", "Work") of the chosen pair's phone, e-mail or
  // address; the pair list shows it after the pair's column. A message
  // says why when no pair or no column is chosen, or the pair's field
  // takes no type. Removing the pair removes its type column with it.
  void TypeColumnClick();

  // Makes the pairs of `pairing` that the sheet allows, after those in the
  // list (which win: a column or a value they take leaves the saved pair
  // unpaired); returns a line for each pair made or left.
  std::vector<std::u16string> PairSaved(const TSavedPairing& pairing);
  // The same for the pairs automatic pairing finds.
  std::vector<std::u16string> PairAutomatically();

  // Fills Champs with the columns whose header cell is not empty, in
  // sheet order.
  void ListColumns();
  // Fills Carte with the eleven field names, sorted, and after them every
  // other field of the catalogue, in its order, when it offers them.
  void ListCardFields();

  // Whether Carte offers the whole field catalogue (the window and
  // `xls2vcf convert` turn it on; off, the eleven alone). Then a list field (phones, e-mails,
  // websites, categories) stays offered once paired, so that several
  // columns may each add an item; a field that fills one value goes, with
  // every field that fills the same value; the pair table holds a pair per
  // column. Takes effect at the next Open.
  void SetCatalogueFields(bool on) { FCatalogueFields = on; }
  bool CatalogueFields() const { return FCatalogueFields; }
  // How the export reads a date in numbers only.
  void SetDateOrder(TDateOrder order) { FPairs.SetDateOrder(order); }
  // Lets a Photo cell name an image file below `folder` (the workbook's,
  // absolute); empty: only pictures anchored in the cells are photos.
  void SetPhotoFolder(std::string folder) { FPairs.SetPhotoFolder(std::move(folder)); }
  // The window's "Read photo files named in cells": on, each export lets a
  // Photo cell name an image file below the folder of the workbook open
  // (its path as opened, which must be absolute: a relative one names no
  // folder and no file is read); off, none is read.
  void SetReadPhotoFiles(bool on);
  bool ReadPhotoFiles() const { return FReadPhotoFiles; }
  // The pair of grid column `column` takes the type of each row's item
  // from grid column `typeColumn` (both decimal text); false when no pair
  // holds that column or its field takes no type (TFieldPairs::SetTypeColumn).
  bool SetPairTypeColumn(std::u16string_view column, std::u16string typeColumn) {
    return FPairs.SetTypeColumn(column, std::move(typeColumn));
  }
  // What the last successful export left out, one line each (the cells
  // that gave no date); filled only while the catalogue is offered.
  const std::vector<std::u16string>& ExportReports() const { return FExportReports; }
  // What became of the files of the last successful export's folder, one
  // line each: a contact's name taken by a file not ours (another name was
  // used), files of an earlier export deleted, a list of the files written
  // that could not be read or saved. The view is given them after the
  // reports.
  const std::vector<std::u16string>& ExportNotes() const { return FExportNotes; }
  // What the last export that ran its pass found: every row's problems,
  // the contacts written (none when a problem stopped it, Strict, or the
  // user cancelled) and the rows skipped as empty.
  const TExportFindings& ExportFindings() const { return FExportFindings; }

  TCellGrid& XlsGrid() { return FXlsGrid; }
  TWorkbookImport& XlsIO() { return FXlsIO; }
  const TFieldPairs& Pairs() const { return FPairs; }
  // The address book whose PRODID the export writes.
  TvCard& vCard1() { return FvCard1; }

  // The target, layout, UID column, phone region and strictness of the
  // exports from now on. With the layout PerContact the save file name
  // names the folder of the files (made when missing); with Split, the
  // files are named after it (ContactFiles.h). UidColumn is a grid column
  // of the sheet shown (ContactUid.h); an export with one the sheet does
  // not have stops with a message.
  void SetExportSettings(const TExportSettings& settings) { FExportSettings = settings; }
  const TExportSettings& ExportSettings() const { return FExportSettings; }

  void SetOnExportProgress(TExportProgress handler) { FOnExportProgress = std::move(handler); }
  // Set: Export hands each contact's bytes to `sink` (an upload) instead
  // of writing the file chosen; all else, the message at the end
  // included, is as for a file.
  void SetContactSink(TContactBytesSink sink) { FContactSink = std::move(sink); }

  // The user agreed, in the save dialog, to replace this file: Export
  // replaces it without asking again, until another workbook is opened.
  void ReplaceAgreed(const std::string& fileName);

 private:
  // The view and pairs as after start-up (the grid aside).
  void ResetToStarted();
  // Returns the window to Workbook loaded over the grid it holds.
  void ResetForPairing();
  // Shows what the last import read: the file's sheets, a text file's
  // reading and, `withWarnings`, the import's warnings.
  void ShowImported(bool withWarnings);
  // Reads the open file into the grid again, with these choices. When that
  // fails, the message is shown and the grid read again as it was; when
  // that fails too, the window returns to Started, as after a failed Open.
  void ReadAgain(const TSheetChoice& sheet, const TTextChoice& text);
  // Imports the open file into a cleared grid; false, with the import's
  // message in `error` and the grid cleared, when that fails.
  bool TryImport(std::string& error);

  // Pairs the item of Champs at `columnIndex` with the item of Carte at
  // `fieldIndex`, as Add does with the selected ones; false when the pair
  // table is full.
  bool AddPair(int columnIndex, int fieldIndex);
  // Pairs the field with the grid column as Add would, when both are
  // offered; else the line says why not.
  bool PairColumn(int32_t column, const TCatalogueField& field, std::u16string& line);
  // Gives the pair just added for grid column `column` the type column
  // `typeColumn` (0: none) and shows it in the list; `line`, saying the
  // pair was made, says so too, or why not.
  void AddTypeColumn(int32_t column, int32_t typeColumn, std::u16string& line);
  // Shows the type column of the list's pair `pair` after its column.
  void ShowTypeColumn(int pair);
  // Puts the saved pairing in place of the list's pairs and says how it
  // went.
  void ApplySavedPairing(const TSavedPairing& pairing);
  // After an Open: offers the pairing used last when the sheet's headers
  // are the ones it was made for.
  void OfferLastPairing();
  // The pairing the list makes, to keep as the last one used.
  void RememberPairing();

  // The save steps of the export, under its error guard: the contacts are
  // made and written row by row.
  void SaveContacts();
  // Whether the export may write `fileName`: a file there that this window
  // did not write for the workbook now open is replaced only when the user
  // says so (after opening a second workbook the chosen path stays, and
  // would otherwise take the new contacts without a word).
  bool MayWrite(const std::string& fileName);
  // After an Add, the paired field leaves Carte (the item at `index`), as
  // the window has it; with the catalogue offered, a list field stays and
  // a field of one value leaves with every field of that value. Remove
  // offers them again.
  void WithdrawField(std::u16string_view label, int index);
  void OfferFieldAgain(std::u16string_view label);

  TConverterView& FView;
  TCellGrid& FXlsGrid;
  TWorkbookImport& FXlsIO;
  TFieldPairs FPairs;
  TvCard FvCard1;
  TExportProgress FOnExportProgress;
  // Whether a workbook was opened into the grid, and its path.
  bool FBookOpen = false;
  std::string FBookName;
  // The user's choices for the text file open: empty ones are guessed.
  TTextChoice FTextChoice;
  // Whether the import's choices were changed since the last Open: the
  // next Open sets them back, so that a file opens on its first sheet with
  // its reading guessed. Until then they are left as the import was made
  // (xls2vcf convert makes it with the sheet its user named).
  bool FChoiceMade = false;
  bool FCatalogueFields = false;
  bool FReadPhotoFiles = false;
  std::vector<std::u16string> FExportReports;
  std::vector<std::u16string> FExportNotes;
  TExportFindings FExportFindings;
  TExportSettings FExportSettings;
  TContactBytesSink FContactSink;
  // The files written or agreed to be replaced for the workbook now open.
  std::set<std::string> FOwnFiles;
};

}  // namespace tabulon
