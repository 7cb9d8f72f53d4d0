#include "app/Converter.h"

#include "app/ComboItems.h"
#include "app/ConverterTexts.h"
#include "app/ContactExport.h"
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

}  // namespace

TConverter::TConverter(TConverterView& view, TCellGrid& grid, TWorkbookImport& import)
    : FView(view), FXlsGrid(grid), FXlsIO(import) {}

void TConverter::ListColumns() {
  TComboControl& champs = FView.Champs();
  champs.Clear();
  for (const std::u16string& item : WindowColumnItems(FXlsGrid)) AddSorted(champs, item);
}

void TConverter::ListCardFields() {
  TComboControl& carte = FView.Carte();
  carte.Clear();
  for (const std::u16string_view name : kCardFieldNames) AddSorted(carte, name);
}

void TConverter::ResetToStarted() {
  FView.Champs().Clear();
  FView.Carte().Clear();
  FPairs.Clear();
  FView.VT().SetItemIndex(kVersionV30);
  FView.VT().SetEnabled(true);
  FView.Button2().SetEnabled(true);
  FView.Memo2().Clear();
}

void TConverter::ResetForPairing() {
  FView.Memo2().Clear();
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
  try {
    FXlsIO.XLSImport(fileName);
  } catch (...) {
    // No half-written sheet stays behind.
    ResetWindowXlsGrid(FXlsGrid);
    throw;
  }
  ResetForPairing();
}

void TConverter::Button2Click() {
  TComboControl& champs = FView.Champs();
  TComboControl& carte = FView.Carte();
  const int columnIndex = champs.ItemIndex();
  const int fieldIndex = carte.ItemIndex();
  if (columnIndex < 0 || columnIndex >= champs.Count() || fieldIndex < 0 ||
      fieldIndex >= carte.Count()) {
    FView.ShowMessage(kMsgMissingField);
    return;
  }
  const std::u16string key = champs.Item(columnIndex);
  const std::u16string field = carte.Item(fieldIndex);
  // Used entries never outnumber the field names, so this holds; were it
  // ever full, nothing is paired rather than an entry overwritten.
  if (!FPairs.Add(field, ColumnOfItem(key))) return;
  FView.VT().SetEnabled(false);
  champs.Delete(columnIndex);
  carte.Delete(fieldIndex);
  FView.Memo2().Append(key, field);
  if (champs.Count() == 0 || carte.Count() == 0) FView.Button2().SetEnabled(false);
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
  AddSorted(FView.Champs(), key);
  AddSorted(FView.Carte(), value);
}

void TConverter::SaveContacts() {
  const std::string fileName = FView.SauverFileName();
  if (fileName.empty()) {
    FView.ShowMessage(kMsgNoSaveFile);
    return;
  }
  FView.Champs().SetItemIndex(-1);
  FView.Carte().SetItemIndex(-1);
  TvCardVersion version = vv30;
  const bool hasVersion = VersionOfItem(FView.VT().ItemIndex(), version);
  TvCardFileWriter out(FvCard1, fileName);
  WriteRowContacts(FXlsGrid, FPairs, hasVersion ? &version : nullptr, out, FOnExportProgress);
  out.Commit();
  FView.ShowMessage(kMsgSaved);
  ResetForPairing();
}

void TConverter::Button3Click() {
  if (FXlsGrid.RowCount() == 1) {
    FView.ShowMessage(kMsgGridEmpty);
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
    FView.ShowMessage(kMsgGridEmpty);
    return;
  }
  try {
    SaveContacts();
  } catch (...) {
    FView.ShowMessage(kMsgErrorWriting);
  }
}

}  // namespace tabulon
