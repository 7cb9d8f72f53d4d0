// The window with its real import component on the contacts fixture: what
// opening it shows, dates in the user's locale, and a conversion that
// writes the file `xls2vcf convert` writes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "app/WindowXlsIO.h"
#include "app/qt/Form1.h"
#include "app/qt/GridView.h"
#include "platform/LocaleSettings.h"
#include "tests/app/qt/FormTestSupport.h"
#include "tests/support/NotWorkbookFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/cli/RunXls2vcf.h"
#include "tests/cli/TempWorkbook.h"
#include "tests/support/MacPictureBook.h"

namespace tabulon {
namespace {

std::string Contacts() { return std::string(TABULON_SOURCE_DIR) + "/tests/fixtures/contacts/contacts.xls"; }

// The settings a program started under `locale` reads.
TLocaleSettings SettingsOf(const char* locale) { return LocaleSettingsFromCLocale(ReadCLocale(locale)); }

class FormImportTest : public test::TempFolder {
 protected:
  void Start(const TLocaleSettings& settings) {
    FForm = std::make_unique<TForm1>(settings, FDialogs, MakeWindowImport);
    FForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
  }
  void TearDown() override {
    FForm.reset();
    TempFolder::TearDown();
  }
  template <class T = QWidget>
  T* Control(const char* name) const {
    return FForm->findChild<T*>(QString::fromLatin1(name));
  }
  void Open() {
    FDialogs.OpenAnswer = QString::fromStdString(Contacts());
    QTest::mouseClick(Control("Button1"), Qt::LeftButton);
  }
  QString Cell(int col, int row) const {
    return FForm->GridView().model()->index(row, col).data().toString();
  }

  test::TStubDialogs FDialogs;
  std::unique_ptr<TForm1> FForm;
};

TEST_F(FormImportTest, OpeningTheFixtureFillsTheGridAndTheLists) {
  Start(UsEnglishLocaleSettings());
  Open();
  EXPECT_EQ(FForm->XlsGrid().RowCount(), 9);  // 8 sheet rows and row 0
  EXPECT_EQ(FForm->XlsGrid().ColCount(), 13);
  EXPECT_EQ(Cell(1, 1), QStringLiteral("Name"));
  EXPECT_EQ(Cell(1, 2), QStringLiteral("Smith"));
  EXPECT_EQ(Cell(1, 3), QStringLiteral("Zo\u00EB"));
  EXPECT_EQ(Cell(12, 2), QStringLiteral("Met in Lyon"));
  EXPECT_EQ(FForm->GridView().rowSpan(2, 12), 2);
  auto* champs = Control<QComboBox>("Champs");
  QStringList items;
  for (int i = 0; i < champs->count(); ++i) items << champs->itemText(i);
  EXPECT_EQ(items, (QStringList{"1 - Name", "2 - First", "3 - Mobile", "4 - Mail", "5 - Street", "6 - Zip",
                                "7 - Town", "8 - Title", "9 - Firm", "10 - Birthday", "11 - Tel\r\nWork",
                                "12 - Note"}));
  EXPECT_EQ(Control<QComboBox>("Carte")->itemText(10), QStringLiteral("Zip Code"));
  EXPECT_GT(Control<QComboBox>("Carte")->count(), 11);
}

// A file that is no workbook: the error box with the system's message, and
// the window as it was before any workbook was opened.
TEST_F(FormImportTest, OpeningAFileThatIsNoWorkbookShowsTheSystemsMessage) {
  Start(UsEnglishLocaleSettings());
  for (const test::TNotWorkbookFile& file : test::WriteNotWorkbookFiles(FDir)) {
    FDialogs.OpenAnswer = QString::fromStdString(file.Path);
    test::TMessageCatcher messages;
    QTest::mouseClick(Control("Button1"), Qt::LeftButton);
    EXPECT_EQ(messages.Texts, QStringList{QString::fromStdString(file.Message)}) << file.Name;
    EXPECT_EQ(messages.Icons, QList<QMessageBox::Icon>{QMessageBox::Critical}) << file.Name;
    // What the file is shows below the message that cannot name it.
    const QString cause = messages.Details.value(0);
    if (file.Message == test::kInvalidFileMessage) {
      EXPECT_TRUE(cause.startsWith(QString::fromStdString(file.Path + ": it is "))) << cause.toStdString();
    } else {
      EXPECT_EQ(cause, QString()) << file.Name;
    }
    EXPECT_EQ(FForm->XlsGrid().RowCount(), 1) << file.Name;
    EXPECT_EQ(Control<QLineEdit>("Edit1")->text(), QString::fromStdString(file.Path)) << file.Name;
    EXPECT_EQ(Control<QComboBox>("Champs")->count(), 0) << file.Name;
  }
}

// A PICT that Excel for Mac stored under a metafile's name: the window
// frames its place as a placeholder, and draws the true WMF beside it.
TEST_F(FormImportTest, APictSavedOnAMacShowsAPlaceholder) {
  Start(UsEnglishLocaleSettings());
  // A WMF the metafile readers draw: the fixture's, without its placeable
  // header, as the store keeps it.
  const std::string wmfFile = test::Slurp(std::string(TABULON_SOURCE_DIR) + "/tests/fixtures/metafiles/shapes.wmf");
  const testing::TTempWorkbook book(testing::MacPictureBook(testing::Bytes(wmfFile.begin() + 22, wmfFile.end())));
  FDialogs.OpenAnswer = QString::fromStdString(book.Path());
  QTest::mouseClick(Control("Button1"), Qt::LeftButton);
  TCellGrid& grid = FForm->XlsGrid();
  ASSERT_NE(grid.CellPicture(2, 2), nullptr);
  EXPECT_EQ(grid.CellPicture(2, 2)->Kind, pkUnknown);
  // What the window shows where it cannot draw a picture of this size.
  grid.SetCellPicture(7, 7, TCellPicture{std::vector<uint8_t>(200, 0x5A), pkPng, 80, 17});
  const TGridModel& model = FForm->GridView().Model();
  const QImage placeholder = model.Picture(7, 7).toImage();
  ASSERT_EQ(placeholder.size(), QSize(80, 17));
  EXPECT_EQ(model.Picture(2, 2).toImage(), placeholder);
  EXPECT_EQ(model.Picture(5, 2).toImage(), placeholder);
  const QPixmap wmf = model.Picture(2, 5);
  EXPECT_EQ(wmf.size(), QSize(80, 17));
  EXPECT_NE(wmf.toImage().convertToFormat(placeholder.format()), placeholder);
}

// The fixture's second sheet, chosen after opening, and the first again on
// the next opening.
TEST_F(FormImportTest, AnotherSheetOfTheFixtureCanBeChosen) {
  Start(UsEnglishLocaleSettings());
  Open();
  auto* sheet = Control<QComboBox>("Sheet");
  ASSERT_EQ(sheet->count(), 2);
  EXPECT_TRUE(sheet->isEnabled());
  EXPECT_EQ(sheet->currentIndex(), 0);
  sheet->setCurrentIndex(1);
  emit sheet->activated(1);
  QTRY_COMPARE(Cell(1, 1), QStringLiteral("Not this sheet"));
  EXPECT_EQ(FForm->XlsGrid().RowCount(), 2);
  EXPECT_EQ(Control<QComboBox>("Champs")->count(), 1);
  EXPECT_FALSE(Control("Encoding")->isVisible());
  Open();
  EXPECT_EQ(sheet->currentIndex(), 0);
  EXPECT_EQ(Cell(1, 1), QStringLiteral("Name"));
}

TEST_F(FormImportTest, DatesShowInTheUsersLocale) {
  const std::pair<const char*, const char*> cases[] = {{"en_US.UTF-8", "12/24/1980"},
                                                       {"de_DE.UTF-8", "24.12.1980"}};
  for (const auto& [locale, text] : cases) {
    Start(SettingsOf(locale));
    Open();
    EXPECT_EQ(Cell(10, 2), QString::fromLatin1(text)) << locale;
    FForm.reset();
  }
}

TEST_F(FormImportTest, TheWindowWritesTheFileConvertWrites) {
  Start(UsEnglishLocaleSettings());
  Open();
  const std::pair<const char*, const char*> pairs[] = {
      {"1 - Name", "LastName"}, {"2 - First", "FirstName"}, {"3 - Mobile", "Cell Phone"}, {"4 - Mail", "Email"},
      {"5 - Street", "Address"}, {"7 - Town", "City"},      {"6 - Zip", "Zip Code"},      {"9 - Firm", "Company"}};
  for (const auto& [column, field] : pairs) {
    Control<QComboBox>("Champs")->setCurrentIndex(Control<QComboBox>("Champs")->findText(column));
    Control<QComboBox>("Carte")->setCurrentIndex(Control<QComboBox>("Carte")->findText(field));
    QTest::mouseClick(Control("Button2"), Qt::LeftButton);
  }
  const std::string windowFile = (FDir / "window.vcf").string();
  FDialogs.SaveAnswer = QString::fromStdString(windowFile);
  QTest::mouseClick(Control<QToolButton>("SauverBrowse"), Qt::LeftButton);
  {
    test::TMessageCatcher messages;
    QTest::mouseClick(Control("Button3"), Qt::LeftButton);
    EXPECT_EQ(messages.Texts, QStringList{"File successfully saved."});
  }
  const std::string convertFile = (FDir / "convert.vcf").string();
  const testing::TCliOutcome run = testing::RunXls2vcf(
      {"convert", Contacts(), "-o", convertFile, "--pair", "LastName=1", "--pair", "FirstName=First", "--pair",
       "Cell Phone=3", "--pair", "Email=Mail", "--pair", "Address=Street", "--pair", "City=7", "--pair",
       "Zip Code=Zip", "--pair", "Company=9"});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  const std::string written = test::Slurp(windowFile);
  EXPECT_NE(written.find("Smith"), std::string::npos);
  EXPECT_EQ(test::WithoutRev(written), test::WithoutRev(test::Slurp(convertFile)));
}

}  // namespace
}  // namespace tabulon
