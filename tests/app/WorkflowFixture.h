// The workflow over a view in memory, as the window drives it: a fake
// import holding one book, the converter with the whole field catalogue,
// and the steps a user takes (open, pair a column with a field, export and
// read the file back).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "app/ComboItems.h"
#include "app/Converter.h"
#include "app/PlainView.h"
#include "gridio/CellGrid.h"
#include "platform/LocaleSettings.h"
#include "tests/app/FakeImport.h"
#include "tests/support/TempFolder.h"
#include "vcard/Card.h"

namespace tabulon::test {

class WorkflowFixture : public TempFolder {
 protected:
  WorkflowFixture(const std::string& book, TFakeSheet sheet)
      : FGrid(UsEnglishLocaleSettings()), FImport(FGrid), FLogic(FView, FGrid, FImport) {
    FLogic.SetCatalogueFields(true);
    FImport.AddBook(book, std::move(sheet));
  }

  // "1 - Click here to choose XLS file", the open dialog answering `book`.
  void Open(const std::string& book) {
    FView.ChooseFile(book);
    FLogic.Button1Click();
  }
  // The column list's item of grid column `col`; -1 when it is not listed.
  int ItemOf(int32_t col) {
    for (int i = 0; i < FView.Champs().Count(); ++i)
      if (ColumnNumber(ColumnOfItem(FView.Champs().Item(i))) == col) return i;
    return -1;
  }
  // Pairs grid column `col` with `field` as "Add" does.
  void Pair(int32_t col, std::u16string_view field) {
    FView.Champs().SetItemIndex(ItemOf(col));
    FView.Carte().SetItemIndex(FindItem(FView.Carte(), field));
    FLogic.Button2Click();
  }
  std::string Out(const char* name) const { return (FDir / name).string(); }
  // Exports to out.vcf and reads the file back; none when nothing was
  // written.
  TvContactsCollection& Export() {
    FView.SetSauverFileName(Out("out.vcf"));
    FLogic.Button3Click();
    FBack.vContacts().Clear();
    if (std::filesystem::exists(Out("out.vcf"))) FBack.LoadFromFile(Out("out.vcf"));
    return FBack.vContacts();
  }

  TCellGrid FGrid;
  TFakeImport FImport;
  TPlainView FView;
  TConverter FLogic;
  TvCard FBack;
};

}  // namespace tabulon::test
