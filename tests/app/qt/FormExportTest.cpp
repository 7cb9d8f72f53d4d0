// The window's export column under the offscreen platform: the export's
// choices reach the converter, a target rules the version, the preview
// shows the selected row's contact as the export writes it, and the
// problems found before writing are listed with their rows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "app/qt/Form1.h"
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

TFakeSheet People() {
  return TFakeSheet(Rows{{u"Name", u"Mail", u"Mobile", u"Key"},
                         {u"Ann", u"ann@x.org", u"06 12 34 56 78", u"K1"},
                         {u"Bob", u"bob@x.org", u"", u"K2"},
                         {},
                         {u"Ann", u"ann@x.org", u"06 12 34 56 78", u"K4"}});
}

int SelectedRowOf(const TCellGrid& grid) { return grid.SelectedRowCount() > 0 ? grid.GetSelectedRow(0) : -1; }

class FormExportTest : public test::FormFixture {
 protected:
  FormExportTest() : FormFixture("people.xls", People()) {}

  void OpenAndPair() {
    OpenBook(Book());
    for (const auto& [column, field] : {std::pair("1 - Name", "LastName"), std::pair("2 - Mail", "Email")})
      Pair(QString::fromLatin1(column), QString::fromLatin1(field));
  }
  // Selects the grid row as a click does.
  void SelectRow(int row) { FForm->GridView().selectRow(row); }
  QString PreviewTitle() const { return Control<QLabel>("PreviewTitle")->text(); }
  QString PreviewText() const { return Control<QPlainTextEdit>("PreviewText")->toPlainText(); }
  int CheckedVersion() const {
    for (int i = 0; i < 3; ++i) {
      if (Control<QRadioButton>(("VT" + std::to_string(i)).c_str())->isChecked()) return i;
    }
    return -1;
  }
};

TEST_F(FormExportTest, TheExportColumnSitsRightOfTheLaidOutControlsAndGrowsWithTheWindow) {
  QWidget* panel = Control("ExportPanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(FForm->size(), QSize(TForm1::kClientWidth, TForm1::kClientHeight));
  EXPECT_TRUE(FForm->rect().contains(panel->geometry()));
  for (QWidget* other : FForm->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (other == panel || other->isWindow()) continue;
    EXPECT_FALSE(panel->geometry().intersects(other->geometry())) << other->objectName().toStdString();
  }
  for (const char* name : {"Target", "Layout", "ContactsPerFile", "UidColumn", "PhoneRegion", "PreviewText"}) {
    SCOPED_TRACE(name);
    QWidget* w = Control(name);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->toolTip().isEmpty());
    EXPECT_TRUE(panel->rect().contains(w->geometry().translated(w->parentWidget()->mapTo(panel, QPoint()))));
  }
  EXPECT_EQ(Items("Target").size(), 6);
  EXPECT_TRUE(Items("Target").first().startsWith("Generic"));
  EXPECT_EQ(Items("Layout"), (QStringList{"One file", "File per contact", "Split files"}));
  EXPECT_EQ(Items("UidColumn"), QStringList{"None"});
  EXPECT_EQ(Items("PhoneRegion").first(), QString());
  EXPECT_TRUE(Items("PhoneRegion").contains("FR - France"));
  EXPECT_FALSE(Control("ContactsPerFile")->isEnabled());

  const QRect laidOut = panel->geometry();
  FForm->resize(TForm1::kClientWidth + 100, TForm1::kClientHeight + 50);
  QCoreApplication::processEvents();
  EXPECT_EQ(panel->geometry(), laidOut.translated(100, 0).adjusted(0, 0, 0, 50));
  EXPECT_EQ(Control("XlsGrid")->width(), 761 + 100);
}

TEST_F(FormExportTest, TheChoicesReachTheConverter) {
  OpenAndPair();
  EXPECT_EQ(Items("UidColumn"), (QStringList{"None", "1 - Name", "2 - Mail", "3 - Mobile", "4 - Key"}));
  Choose("Target", "CardDAV: Thunderbird, KDE, GNOME");
  Choose("Layout", "Split files");
  Control<QSpinBox>("ContactsPerFile")->setValue(50);
  Choose("UidColumn", "4 - Key");
  Choose("PhoneRegion", "FR - France");
  const TExportSettings& settings = FForm->Converter().ExportSettings();
  EXPECT_EQ(settings.Target, TExportTarget::CardDav);
  EXPECT_EQ(settings.Layout, TFileLayout::Split);
  EXPECT_EQ(settings.ContactsPerFile, 50);
  EXPECT_EQ(settings.UidColumn, 4);
  EXPECT_EQ(settings.PhoneRegion, "FR");

  // A region typed by its code counts; a country's name is no region and
  // leaves none.
  auto* region = Control<QComboBox>("PhoneRegion");
  region->setEditText(QStringLiteral("jp"));
  EXPECT_EQ(FForm->Converter().ExportSettings().PhoneRegion, "JP");
  region->setEditText(QStringLiteral("Japan"));
  EXPECT_EQ(FForm->Converter().ExportSettings().PhoneRegion, "");
  EXPECT_EQ(region->palette().color(QPalette::Text), QColor(Qt::red));
  region->setEditText(QString());
  EXPECT_NE(region->palette().color(QPalette::Text), QColor(Qt::red));

  Choose("Layout", "File per contact");
  EXPECT_EQ(FForm->Converter().ExportSettings().ContactsPerFile, 0);
  EXPECT_FALSE(Control("ContactsPerFile")->isEnabled());
  // Another sheet without the column: the UID column goes back to None.
  FImport->AddBook(Book(), TFakeSheet(Rows{{u"Name"}, {u"Eve"}}));
  FDialogs.OpenAnswer = QString::fromStdString(Book());
  Click("Button1");
  EXPECT_EQ(Control<QComboBox>("UidColumn")->currentText(), QStringLiteral("None"));
  EXPECT_EQ(FForm->Converter().ExportSettings().UidColumn, 0);
}

// A target that writes one version shows it and takes no other; CardDAV
// leaves 3.0 and 4.0; back to Generic, the version chosen shows again.
TEST_F(FormExportTest, ATargetRulesTheVersionGroup) {
  auto* group = Control<QGroupBox>("VT");
  // As a click on the item does.
  Control<QRadioButton>("VT2")->click();
  ASSERT_EQ(CheckedVersion(), 2);
  const struct {
    const char* Target;
    int Shown;
    bool GroupEnabled;
    bool V21Enabled;
  } cases[] = {
      {"Basic: old phones, car kits", 0, false, true},
      {"iPhone, iCloud, Mac", 1, false, false},
      {"CardDAV: Thunderbird, KDE, GNOME", 2, true, false},
      {"Outlook (desktop)", 0, false, true},
      {"Generic (version of step 2)", 2, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Target);
    Choose("Target", QString::fromLatin1(c.Target));
    EXPECT_EQ(CheckedVersion(), c.Shown);
    EXPECT_EQ(FForm->View().VT().ItemIndex(), c.Shown);
    EXPECT_EQ(group->isEnabled(), c.GroupEnabled);
    // Greyed out of its own, not only with the group.
    EXPECT_EQ(Control("VT0")->isEnabledTo(group), c.V21Enabled);
  }
  // Once pairs are made the workflow holds the version; a target still
  // shows its own, and Generic the one chosen, the group staying shut.
  OpenAndPair();
  EXPECT_FALSE(group->isEnabled());
  Choose("Target", "Google, Android");
  EXPECT_EQ(CheckedVersion(), 1);
  Choose("Target", "Generic (version of step 2)");
  EXPECT_FALSE(group->isEnabled());
  EXPECT_EQ(CheckedVersion(), 1);  // the workflow's V3.0 after Open
}

// The preview is the card the export writes for the row, and follows the
// selection, the pairs and the version.
TEST_F(FormExportTest, ThePreviewShowsTheSelectedRowsContactAsTheExportWritesIt) {
  EXPECT_EQ(PreviewTitle(), QStringLiteral("Select a row of the grid to see its contact."));
  OpenAndPair();
  SelectRow(1);
  EXPECT_EQ(PreviewTitle(), QStringLiteral("Row 1 is the header row: the data rows are 2 to 5."));
  EXPECT_EQ(PreviewText(), QString());
  SelectRow(4);
  EXPECT_TRUE(PreviewTitle().startsWith("Row 4 holds nothing in its paired columns")) << PreviewTitle().toStdString();
  SelectRow(5);
  EXPECT_EQ(PreviewTitle(), QStringLiteral("Row 5: Ann"));
  EXPECT_TRUE(PreviewText().contains("ann@x.org")) << PreviewText().toStdString();
  EXPECT_FALSE(PreviewText().contains("TEL")) << PreviewText().toStdString();

  // A target's version shows in the preview.
  Choose("Target", "Basic: old phones, car kits");
  EXPECT_TRUE(PreviewText().contains("VERSION:2.1")) << PreviewText().toStdString();
  Choose("Target", "Generic (version of step 2)");

  // Another pair shows at once; the row's card is the one the export
  // writes, the UID of a second Ann included.
  Choose("Champs", "3 - Mobile");
  Choose("Carte", "Cell Phone");
  Click("Button2");
  EXPECT_TRUE(PreviewText().contains("TEL;")) << PreviewText().toStdString();
  const QString shown = PreviewText();
  FDialogs.SaveAnswer = QString::fromStdString((FDir / "out.vcf").string());
  Click("SauverBrowse");
  {
    test::TMessageCatcher messages;
    Click("Button3");
    EXPECT_EQ(messages.Texts.value(0), QStringLiteral("File successfully saved."));
  }
  std::string file = test::Slurp(FDir / "out.vcf");
  const size_t last = file.rfind("BEGIN:VCARD");
  ASSERT_NE(last, std::string::npos);
  std::string card = file.substr(last);
  for (size_t at; (at = card.find('\r')) != std::string::npos;) card.erase(at, 1);
  EXPECT_EQ(test::WithoutRev(shown.toStdString()), test::WithoutRev(card));
}

TEST_F(FormExportTest, TheProblemsAreListedAndChoosingOneShowsItsRow) {
  OpenAndPair();
  const std::vector<TRowProblem> problems = {
      {2, 2, u"Email", u"ann@x.org", u"A duplicate of row 5's e-mail."},
      {5, 3, u"Cell Phone", u"06 12\n34", u"Not a phone number."},
  };
  for (const bool anyway : {true, false}) {
    SCOPED_TRACE(anyway);
    QStringList rows;
    int selected = -1;
    bool cancelDefault = false;
    QTimer::singleShot(50, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      auto* list = dialog->findChild<QTableView*>(QStringLiteral("ProblemList"));
      ASSERT_NE(list, nullptr);
      QAbstractItemModel* model = list->model();
      for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c) cells << model->index(r, c).data().toString();
        rows << cells.join(" | ");
      }
      list->selectRow(1);
      selected = SelectedRowOf(FForm->XlsGrid());
      cancelDefault = dialog->findChild<QPushButton*>(QStringLiteral("CancelExport"))->isDefault();
      dialog->findChild<QPushButton*>(anyway ? QStringLiteral("ExportAnyway") : QStringLiteral("CancelExport"))
          ->click();
    });
    EXPECT_EQ(FForm->View().ConfirmProblems(problems), anyway);
    EXPECT_EQ(rows, (QStringList{"2 | 2 | Email | ann@x.org | A duplicate of row 5's e-mail.",
                                 "5 | 3 | Cell Phone | 06 12\\n34 | Not a phone number."}));
    EXPECT_EQ(selected, 5);
    EXPECT_TRUE(cancelDefault);
  }
  // Nothing to ask about: no dialog.
  EXPECT_TRUE(FForm->View().ConfirmProblems({}));
}

}  // namespace
}  // namespace tabulon
