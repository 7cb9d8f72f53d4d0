// The window over a fake import as the offscreen tests drive it: made,
// shown and driven through its widgets by their object names.
#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QTest>
#include <memory>
#include <string>
#include <utility>

#include "app/qt/Form1.h"
#include "platform/LocaleSettings.h"
#include "tests/app/FakeImport.h"
#include "tests/app/qt/FormTestSupport.h"
#include "tests/support/TempFolder.h"

namespace tabulon::test {

// The window in US English, shown under the offscreen platform, whose
// import reads the fake sheet given as the workbook `bookName` of the
// test's folder; the test drives it through its widgets by their names.
class FormFixture : public TempFolder {
 protected:
  FormFixture(std::string bookName, TFakeSheet sheet) : FBookName(std::move(bookName)), FSheet(std::move(sheet)) {}

  void SetUp() override {
    TempFolder::SetUp();
    FForm = std::make_unique<TForm1>(UsEnglishLocaleSettings(), FDialogs,
                                     [this](TCellGrid& grid, const TLocaleSettings&) {
                                       auto import = std::make_unique<TFakeImport>(grid);
                                       FImport = import.get();
                                       return import;
                                     });
    FImport->AddBook(Book(), FSheet);
    FForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
  }
  void TearDown() override {
    FForm.reset();
    TempFolder::TearDown();
  }

  std::string Book() const { return (FDir / FBookName).string(); }
  template <class T = QWidget>
  T* Control(const char* name) const {
    return FForm->findChild<T*>(QString::fromLatin1(name));
  }
  void Click(const char* name) { QTest::mouseClick(Control(name), Qt::LeftButton); }
  // "1 - Click here to choose XLS file", the open dialog answering `book`.
  void OpenBook(const std::string& book) {
    FDialogs.OpenAnswer = QString::fromStdString(book);
    Click("Button1");
  }
  void Choose(const char* combo, const QString& item) {
    auto* box = Control<QComboBox>(combo);
    const int index = box->findText(item);
    ASSERT_GE(index, 0) << item.toStdString();
    box->setCurrentIndex(index);
  }
  // Pairs the column item with the field as the user does: both chosen,
  // then "Add".
  void Pair(const QString& column, const QString& field) {
    Choose("Champs", column);
    Choose("Carte", field);
    Click("Button2");
  }
  QStringList Items(const char* combo) const {
    QStringList items;
    auto* box = Control<QComboBox>(combo);
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
  }

  TStubDialogs FDialogs;
  TFakeImport* FImport = nullptr;
  std::unique_ptr<TForm1> FForm;

 private:
  std::string FBookName;
  TFakeSheet FSheet;
};

}  // namespace tabulon::test
