// The window's pairing helpers under the offscreen platform, through their
// widgets: the header row, the date order, Auto-pair, Save and Load pairs,
// and the pairing used last offered again from the settings store.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <filesystem>

#include "app/ConverterTexts.h"
#include "app/SavedPairs.h"
#include "app/qt/Form1.h"
#include "app/qt/GridModel.h"
#include "app/qt/GridView.h"
#include "platform/LocaleSettings.h"
#include "tests/app/FakeImport.h"
#include "tests/app/qt/FormFixture.h"
#include "tests/app/qt/FormTestSupport.h"
#include "tests/support/TempFolder.h"

namespace tabulon {
namespace {

using test::TFakeImport;
using test::TFakeSheet;
using Rows = std::vector<std::vector<std::u16string>>;

// Row 1 holds only a title cell, row 2 the real headers, then two data rows, and Bob's Birthday
// cell is empty. With the header row left at 1 the column list shows only "1 - Members"; with row
// 2 it shows four columns.
TFakeSheet Titled() {
  return TFakeSheet(Rows{{u"Members"},
                         {u"First Name", u"Last Name", u"Business Phone", u"Birthday"},
                         {u"Ann", u"Lee", u"+33 1 44", u"03/05/1975"},
                         {u"Bob", u"Ray", u"+33 1 45", u""}});
}

// Each test starts from "titled.xls" holding the Titled sheet, registered with the fake import by
// FormFixture. Widgets are reached by object name through Control and Items.
class FormPairingTest : public test::FormFixture {
 protected:
  FormPairingTest() : FormFixture("titled.xls", Titled()) {}

  // The header row typed and confirmed, as a user would.
  void TypeHeaderRow(int row) {
    auto* spin = Control<QSpinBox>("HeaderRow");
    // QSpinBox::setValue emits nothing when the value is already row, so asking for the current
    // row starts no new reading.
    spin->setValue(row);
    // The workflow runs queued, once the spin box is done.
    QTest::qWait(20);
  }
  // Joins each pair list row as "column = field", e.g. "1 - First Name = Given Name". An empty
  // list gives an empty QStringList, which the tests compare against after a declined offer.
  QStringList PairRows() const {
    QStringList rows;
    auto* list = Control<QTableWidget>("Memo2");
    for (int r = 0; r < list->rowCount(); ++r) rows << list->item(r, 0)->text() + " = " + list->item(r, 1)->text();
    return rows;
  }
};

// Each added control must show, carry a hint unless it is a label, lie within the window and
// overlap none of the laid-out controls FormTest places.
TEST_F(FormPairingTest, TheNewControlsSitBesideTheLaidOutOnesWithoutCoveringThem) {
  const char* added[] = {"AutoPair", "LoadPairs", "SavePairs", "HeaderRow", "DateOrder", "DateOrderLabel"};
  const char* laidOut[] = {"XlsGrid", "Button1", "Edit1", "Label6", "VT", "Label7", "Label2", "Champs",
                           "Button2", "Label3", "Carte", "Button4", "Memo2", "Label4", "Sauver", "Button3",
                           "Shape1", "Shape2", "Shape3", "Bevel1", "Sheet"};
  for (const char* name : added) {
    SCOPED_TRACE(name);
    QWidget* w = Control(name);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // Labels carry no hint, so only the other controls are held to one.
    if (!qobject_cast<QLabel*>(w)) {
      EXPECT_FALSE(w->toolTip().isEmpty());
    }
    // The window's rect and the child's geometry are compared in the same coordinates only for
    // controls placed directly on the window.
    EXPECT_TRUE(FForm->rect().contains(w->geometry()));
    for (const char* other : laidOut) {
      EXPECT_FALSE(w->geometry().intersects(Control(other)->geometry())) << other;
    }
  }
  EXPECT_EQ(Control<QPushButton>("AutoPair")->text(), QStringLiteral("Auto-pair"));
  EXPECT_EQ(Control<QPushButton>("LoadPairs")->text(), QStringLiteral("Load pairs..."));
  EXPECT_EQ(Control<QPushButton>("SavePairs")->text(), QStringLiteral("Save pairs..."));
  // The items are checked in order; index 0 is the "Unknown" choice, which the date order test
  // maps to no order.
  EXPECT_EQ(Items("DateOrder"), (QStringList{"Unknown", "DMY", "MDY", "YMD"}));
  // No sheet, no row to choose.
  EXPECT_FALSE(Control("HeaderRow")->isEnabled());
}

// The spin box's maximum follows the sheet's row count: title, headers, Ann and Bob make 4.
TEST_F(FormPairingTest, TheHeaderRowListsItsColumnsAndStandsOutInTheGrid) {
  OpenBook(Book());
  auto* spin = Control<QSpinBox>("HeaderRow");
  EXPECT_TRUE(spin->isEnabled());
  EXPECT_EQ(spin->value(), 1);
  EXPECT_EQ(spin->maximum(), 4);
  EXPECT_EQ(Items("Champs"), QStringList{"1 - Members"});
  TypeHeaderRow(2);
  EXPECT_EQ(Items("Champs"),
            (QStringList{"1 - First Name", "2 - Last Name", "3 - Business Phone", "4 - Birthday"}));
  // Model row 0 holds the column letters, so sheet row 2 is model row 2 and model column 1 is
  // sheet column 1.
  TGridModel& model = FForm->GridView().Model();
  EXPECT_EQ(model.HeaderRow(), 2);
  // An invalid font value means the view's own font, so the title row, no longer the header, is
  // drawn plain.
  EXPECT_TRUE(model.data(model.index(2, 1), Qt::FontRole).value<QFont>().bold());
  EXPECT_FALSE(model.data(model.index(1, 1), Qt::FontRole).isValid());
  // Another Open starts on row 1.
  OpenBook(Book());
  EXPECT_EQ(spin->value(), 1);
  EXPECT_EQ(model.HeaderRow(), 1);
}

// Auto-pair needs the real header row first; on row 1 it would see only "Members".
TEST_F(FormPairingTest, AutoPairFillsTheListAndSaysWhatItLeft) {
  OpenBook(Book());
  TypeHeaderRow(2);
  {
    test::TMessageCatcher messages;
    Click("AutoPair");
    EXPECT_EQ(messages.Texts, QStringList{ToQString(kMsgAutoPaired)});
    // Where a header and its field differ in name, the details say which column went with which
    // field.
    EXPECT_TRUE(messages.Details.value(0).contains("Paired column 3 \"Business Phone\" with Work Phone."))
        << messages.Details.value(0).toStdString();
  }
  // Auto-pair fills the list in column order, one pair per header.
  EXPECT_EQ(PairRows(), (QStringList{"1 - First Name = Given Name", "2 - Last Name = Family Name",
                                     "3 - Business Phone = Work Phone", "4 - Birthday = Birthday"}));
  // The vCard version is locked once any pair exists, as after a manual Add.
  EXPECT_FALSE(Control("VT")->isEnabled());
}

TEST_F(FormPairingTest, TheDateOrderChosenReadsDatesInNumbers) {
  OpenBook(Book());
  TypeHeaderRow(2);
  auto* order = Control<QComboBox>("DateOrder");
  // Setting the index is enough: the converter's date order follows the combo's current index with
  // no button press. Index 1 is DMY, 3 is YMD and 0 is no order.
  order->setCurrentIndex(1);
  EXPECT_EQ(FForm->Converter().Pairs().DateOrder(), TDateOrder::DMY);
  order->setCurrentIndex(3);
  EXPECT_EQ(FForm->Converter().Pairs().DateOrder(), TDateOrder::YMD);
  order->setCurrentIndex(0);
  EXPECT_EQ(FForm->Converter().Pairs().DateOrder(), TDateOrder::None);
}

TEST_F(FormPairingTest, SavedPairsLoadAndTheLastPairingIsOfferedAgain) {
  OpenBook(Book());
  TypeHeaderRow(2);
  {
    test::TMessageCatcher messages;
    Click("AutoPair");
  }
  const std::string pairs = (FDir / "pairs.json").string();
  // The stubbed save dialog hands back this path for Save pairs...
  FDialogs.SavePairsAnswer = QString::fromStdString(pairs);
  {
    test::TMessageCatcher messages;
    Click("SavePairs");
    EXPECT_EQ(messages.Texts, QStringList{ToQString(kMsgPairsSaved)});
  }
  // The file read back holds the four pairs Auto-pair made.
  EXPECT_EQ(LoadSavedPairing(pairs).Pairs.size(), 4u);

  // Opened again: the pairing just saved is offered; No keeps the list empty.
  {
    test::TMessageCatcher messages;
    messages.Answer = QMessageBox::No;
    // The same book comes back with the same header row 2, so the pairing saved last is offered
    // before anything else.
    OpenBook(Book());
    EXPECT_EQ(messages.Texts, QStringList{ToQString(kAskPairAgain)});
  }
  EXPECT_EQ(PairRows(), QStringList());
  // Declining also leaves the header row at its default of 1.
  EXPECT_EQ(Control<QSpinBox>("HeaderRow")->value(), 1);
  // Yes pairs as then.
  {
    test::TMessageCatcher messages;
    messages.Answer = QMessageBox::Yes;
    OpenBook(Book());
    // Accepting restores the saved header row, 2, as well as the four pairs.
    EXPECT_EQ(messages.Texts, (QStringList{ToQString(kAskPairAgain), ToQString(kMsgPairsLoaded)}));
  }
  EXPECT_EQ(PairRows().size(), 4);
  EXPECT_EQ(Control<QSpinBox>("HeaderRow")->value(), 2);

  // Load pairs... on a sheet whose columns moved.
  const std::string moved = (FDir / "moved.xls").string();
  // In the moved sheet Business Phone is column 1 and First Name column 2, with no Last Name or
  // Birthday. Pairs are matched by header text, so they follow their columns to the new numbers.
  FImport->AddBook(moved, TFakeSheet(Rows{{u"Members"}, {u"Business Phone", u"First Name"}, {u"+33 2", u"Cy"}}));
  OpenBook(moved);
  FDialogs.LoadPairsAnswer = QString::fromStdString(pairs);
  {
    test::TMessageCatcher messages;
    Click("LoadPairs");
    EXPECT_EQ(messages.Texts, QStringList{ToQString(kMsgPairsLoaded)});
    EXPECT_TRUE(messages.Details.value(0).contains("Left Family Name: no column has the header \"Last Name\" now."))
        << messages.Details.value(0).toStdString();
  }
  // The loaded pairs keep the saved file's order, not the columns' order.
  EXPECT_EQ(PairRows(), (QStringList{"2 - First Name = Given Name", "1 - Business Phone = Work Phone"}));

  // A file that is no pairing: said, and the list kept.
  FDialogs.LoadPairsAnswer = QString::fromStdString(File("bad.json", "{\"format\": 9, \"pairs\": []}"));
  {
    test::TMessageCatcher messages;
    Click("LoadPairs");
    EXPECT_EQ(messages.Texts, QStringList{ToQString(kMsgPairsNotLoaded)});
    EXPECT_TRUE(messages.Details.value(0).contains("its format 9 is not one this program reads"));
  }
  EXPECT_EQ(PairRows().size(), 2);
}

TEST_F(FormPairingTest, TypeAndPhotosSitBesideAddAndRemoveAndWork) {
  const char* added[] = {"TypeColumn", "PhotoFiles"};
  const char* others[] = {"XlsGrid", "Button1", "Edit1", "Label6", "VT", "Label7", "Label2", "Champs",
                          "Button2", "Label3", "Carte", "Button4", "Memo2", "Label4", "Sauver", "Button3",
                          "Shape1", "Shape2", "Shape3", "Bevel1", "Sheet", "AutoPair", "LoadPairs",
                          "SavePairs", "HeaderRow", "DateOrder", "DateOrderLabel"};
  for (const char* name : added) {
    SCOPED_TRACE(name);
    QWidget* w = Control(name);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->toolTip().isEmpty());
    EXPECT_TRUE(FForm->rect().contains(w->geometry()));
    for (const char* other : others) EXPECT_FALSE(w->geometry().intersects(Control(other)->geometry())) << other;
    // Its caption fits.
    EXPECT_LE(w->sizeHint().width(), w->width() + 2);
  }
  EXPECT_FALSE(Control<QCheckBox>("PhotoFiles")->isChecked());
  EXPECT_TRUE(Control<QCheckBox>("PhotoFiles")->toolTip().startsWith("Read photo files named in cells"));

  // A pair chosen in the list, its type column in XLS File Fields.
  OpenBook(Book());
  TypeHeaderRow(2);
  {
    test::TMessageCatcher messages;
    Click("AutoPair");
  }
  // Row 2 is the Business Phone pair. After Auto-pair all four columns are paired, so Champs has
  // nothing left.
  Control<QTableWidget>("Memo2")->selectRow(2);
  auto* champs = Control<QComboBox>("Champs");
  ASSERT_EQ(champs->count(), 0);
  // Nothing left to choose: the button says what is missing.
  {
    test::TMessageCatcher messages;
    Click("TypeColumn");
    EXPECT_EQ(messages.Texts, QStringList{ToQString(kMsgMissingTypeColumn)});
  }
  // The Birthday pair gives its column back, then types the phone.
  Control<QTableWidget>("Memo2")->selectRow(3);
  Click("Button4");
  Control<QTableWidget>("Memo2")->selectRow(2);
  champs->setCurrentIndex(champs->findText("4 - Birthday"));
  {
    test::TMessageCatcher messages;
    Click("TypeColumn");
    EXPECT_EQ(messages.Texts, QStringList());
  }
  EXPECT_EQ(PairRows(), (QStringList{"1 - First Name = Given Name", "2 - Last Name = Family Name",
                                     "3 - Business Phone (type: 4) = Work Phone"}));
  // The type column is stored as its column number in text, "4", not as its header.
  EXPECT_EQ(FForm->Converter().Pairs()[2].TypeColumn, u"4");
  // Removing the pair removes its type.
  Control<QTableWidget>("Memo2")->selectRow(2);
  Click("Button4");
  // Three pairs before the removal, two after.
  EXPECT_EQ(PairRows().size(), 2);

  // The check box lets Photo cells name files; what they left out goes
  // with the message that the file was saved.
  Control<QCheckBox>("PhotoFiles")->setChecked(true);
  // The check box sets the converter's flag at once, both ways, with no export needed.
  EXPECT_TRUE(FForm->Converter().ReadPhotoFiles());
  Control<QCheckBox>("PhotoFiles")->setChecked(false);
  EXPECT_FALSE(FForm->Converter().ReadPhotoFiles());
  // Add stays off once the columns ran out: a fresh start.
  OpenBook(Book());
  TypeHeaderRow(2);
  champs->setCurrentIndex(champs->findText("4 - Birthday"));
  auto* carte = Control<QComboBox>("Carte");
  carte->setCurrentIndex(carte->findText("Birthday"));
  // Button2 is Add and pairs the chosen column with the chosen field.
  Click("Button2");
  FDialogs.SaveAnswer = QString::fromStdString((FDir / "out.vcf").string());
  // The output path can only be set through this browse button, which takes the stub's answer.
  QTest::mouseClick(Control<QToolButton>("SauverBrowse"), Qt::LeftButton);
  {
    test::TMessageCatcher messages;
    Click("Button3");
    EXPECT_EQ(messages.Texts, QStringList{ToQString(kMsgSaved)});
    // Sheet row 3 is Ann's, and column 4 holds her date "03/05/1975". That cell is named in the
    // details that come with the saved message.
    EXPECT_TRUE(messages.Details.value(0).contains("Row 3, column 4 (Birthday)"))
        << messages.Details.value(0).toStdString();
  }
}

}  // namespace
}  // namespace tabulon
