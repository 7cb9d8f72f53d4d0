// The window under the offscreen platform, driven through its real widgets
// with Qt Test; only the two file dialogs answer from the test.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QButtonGroup>
#include <QImage>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/BatchConversion.h"
#include "app/ConverterTexts.h"
#include "app/qt/Form1.h"
#include "app/qt/GridModel.h"
#include "app/qt/GridView.h"
#include "app/qt/WindowLook.h"
#include "platform/LocaleSettings.h"
#include "tests/app/FakeImport.h"
#include "tests/app/qt/FormFixture.h"
#include "tests/app/qt/FormTestSupport.h"
#include "tests/support/TempFolder.h"

namespace tabulon {
namespace {

using test::TFakeImport;
using test::TFakeSheet;

// Step captions are drawn in this colour.
const QColor kPurple(0x80, 0x00, 0x80);

TFakeSheet Contacts(int rows) {
  std::vector<std::vector<std::u16string>> cells = {{u"Name", u"Mail", u"Mobile"}};
  for (int r = 1; r <= rows; ++r) {
    const std::u16string n = QString::number(r).toStdU16String();
    cells.push_back({u"Person " + n, u"p" + n + u"@x.org", u"06 " + n});
  }
  return TFakeSheet(std::move(cells));
}

// Each test starts from "book.xls" holding three contacts, registered with the fake import but not
// yet opened.
class FormTest : public test::FormFixture {
 protected:
  FormTest() : FormFixture("book.xls", Contacts(3)) {}
};

// --- How the window looks -------------------------------------------------------

struct TControlLook {
  // The object name the control is looked up by.
  const char* Name;
  QRect Geometry;  // labels: only the position counts
  // The expected button text, label text or group box title, or "" for controls that have none of
  // these.
  const char* Caption;
  // The expected tooltip; "" means the control must have none.
  const char* Hint;
};

// The laid-out position of each control. Labels use a width and height of -1, so only their
// top-left corner is checked.
const TControlLook kControls[] = {
      {"XlsGrid", {8, 10, 761, 359}, "", ""},
      {"Button1", {362, 382, 279, 25}, "1 - Click here to choose XLS file to convert :", "Click to open XLS File"},
      {"Edit1", {362, 414, 364, 21}, "", "Selected XLS File"},
      {"Label6", {362, 448, -1, -1}, "2 - Select VCard Version :", ""},
      {"VT", {376, 471, 366, 40}, "VCard Version", "Choose VCard version before adding any field"},
      {"Label7", {362, 522, -1, -1}, "3 - Associate fields :", ""},
      {"Label2", {376, 549, -1, -1}, "XLS File Fields :", ""},
      {"Champs", {469, 546, 145, 22}, "", "Fields in XLS File"},
      {"Button2", {638, 546, 75, 25}, "Add", "Add an associate pair"},
      {"Label3", {376, 581, -1, -1}, "VCard Fields :", ""},
      {"Carte", {469, 577, 145, 22}, "", "Fields in VCard File"},
      {"Button4", {638, 577, 75, 25}, "Remove", "Remove selected pair from grid"},
      {"Memo2", {19, 390, 306, 259}, "", ""},
      {"Label4", {364, 617, -1, -1}, "4 - Select VCard file name and destination folder :", ""},
      {"Sauver", {380, 641, 269, 21}, "", "Path to the VCard File"},
      {"Button3", {667, 639, 75, 25}, "5 - Export", "Export to VCard File"},
      {"Shape1", {362, 441, 364, 2}, "", ""},
      {"Shape2", {362, 515, 364, 2}, "", ""},
      {"Shape3", {362, 608, 364, 2}, "", ""},
      {"Bevel1", {8, 382, 329, 276}, "", ""},
};

TEST_F(FormTest, EveryControlSitsWhereTheLayoutPutsIt) {
  for (const TControlLook& c : kControls) {
    SCOPED_TRACE(c.Name);
    QWidget* w = Control(c.Name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->pos(), c.Geometry.topLeft());
    // QRect(x, y, -1, -1) has a width of -1, so the size check is skipped for labels.
    if (c.Geometry.width() > 0) {
      EXPECT_EQ(w->size(), c.Geometry.size());
    }
    // Widgets of none of the three kinds keep an empty caption, so their table entry must have ""
    // as its Caption.
    QString caption;
    if (auto* button = qobject_cast<QPushButton*>(w)) caption = button->text();
    if (auto* label = qobject_cast<QLabel*>(w)) caption = label->text();
    if (auto* box = qobject_cast<QGroupBox*>(w)) caption = box->title();
    EXPECT_EQ(caption, QString::fromUtf8(c.Caption));
    EXPECT_EQ(w->toolTip(), QString::fromUtf8(c.Hint));
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(w->isVisible());
  }
}

TEST_F(FormTest, WindowHasItsCaptionSizeFontAndFace) {
  EXPECT_EQ(FForm->windowTitle(), QStringLiteral("Tabulon - By Velmont - V 1.05"));
  // It opens at its laid-out size, the smallest it gets; it may grow. The
  // laid-out steps take the first 774 pixels, the export column the rest.
  EXPECT_EQ(FForm->size(), QSize(1020, 671));
  EXPECT_EQ(FForm->minimumSize(), QSize(1020, 671));
  EXPECT_GT(FForm->maximumSize().width(), 1020);
  EXPECT_GT(FForm->maximumSize().height(), 671);
  const Qt::WindowFlags flags = FForm->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
  // QFontInfo reports the family the font actually resolves to, not only the one asked for.
  EXPECT_EQ(FForm->font().pixelSize(), 11);
  EXPECT_EQ(QFontInfo(FForm->font()).family(), QStringLiteral("Tahoma"));
  // The window's background matches the button colour.
  EXPECT_EQ(FForm->palette().color(QPalette::Window), FForm->palette().color(QPalette::Button));
  // The drop tests depend on the window accepting drops.
  EXPECT_TRUE(FForm->acceptDrops());
}

// Enlarged, the grid takes the room and every control below it keeps its
// distance from the bottom edge and from the left; back at the laid-out
// size, all are where they were.
TEST_F(FormTest, EnlargingTheWindowGrowsTheGridAndKeepsTheControlsAtTheBottom) {
  // Three sizes are tried. At 1200x900 the window is 180 wider and 229 taller, so the grid becomes
  // 941x588 and the rest move down 229. 500x400 is below the minimum, so the window stays at
  // 1020x671 and both differences are 0.
  for (const QSize size : {QSize(1200, 900), QSize(1020, 671), QSize(500, 400)}) {
    SCOPED_TRACE(size.width());
    FForm->resize(size);
    // Resize and layout events are delivered before any geometry is read.
    QCoreApplication::processEvents();
    const int wider = FForm->width() - 1020, taller = FForm->height() - 671;
    EXPECT_GE(wider, 0);
    EXPECT_GE(taller, 0);
    for (const TControlLook& c : kControls) {
      SCOPED_TRACE(c.Name);
      QWidget* w = Control(c.Name);
      if (std::string_view(c.Name) == "XlsGrid") {
        // Only the grid grows. Its top-left stays put while its right and bottom edges take all
        // the extra room.
        EXPECT_EQ(w->geometry(), c.Geometry.adjusted(0, 0, wider, taller));
      } else {
        // Every other control moves down by the extra height and keeps its x.
        EXPECT_EQ(w->pos(), c.Geometry.topLeft() + QPoint(0, taller));
      }
    }
  }
}

TEST_F(FormTest, StepsAreBoldAndPurple) {
  for (const char* name : {"Button1", "Button3", "Label6", "Label7", "Label4", "Label2", "Label3"}) {
    SCOPED_TRACE(name);
    QWidget* w = Control(name);
    EXPECT_TRUE(QFontInfo(w->font()).bold());
    // Label2 and Label3 are bold but keep the default colour.
    const bool purple = std::string_view(name) != "Label2" && std::string_view(name) != "Label3";
    // Buttons draw their text in ButtonText and labels in WindowText, so each is checked in the
    // role it uses.
    const QPalette::ColorRole role = qobject_cast<QPushButton*>(w) ? QPalette::ButtonText : QPalette::WindowText;
    EXPECT_EQ(w->palette().color(role) == kPurple, purple);
  }
  // Add is a plain button, not a step.
  EXPECT_FALSE(QFontInfo(Control("Button2")->font()).bold());
}

TEST_F(FormTest, TabGoesThroughTheControlsInOrder) {
  // VT0 to VT2 are the version radio buttons and SauverEdit the output path field. SauverBrowse
  // and the added controls are not in this chain.
  const char* const order[] = {"XlsGrid", "Button1", "Champs", "Carte", "Button2", "Button4", "Memo2",
                               "Edit1",   "VT0",     "VT1",    "VT2",   "Button3", "SauverEdit"};
  QWidget* w = Control(order[0]);
  for (size_t i = 1; i < std::size(order); ++i) {
    // The walk takes at least one step each time, skipping widgets that take no Tab focus, such as
    // labels.
    do {
      w = w->nextInFocusChain();
    } while (!(w->focusPolicy() & Qt::TabFocus));
    EXPECT_EQ(w->objectName(), QString::fromLatin1(order[i])) << i;
  }
}

TEST_F(FormTest, GridAndPairListStartAsLaidOut) {
  auto* grid = Control<QTableView>("XlsGrid");
  // Before any file the grid shows one empty row of 8 columns.
  EXPECT_EQ(grid->model()->columnCount(), 8);
  EXPECT_EQ(grid->model()->rowCount(), 1);
  EXPECT_EQ(grid->columnWidth(0), 10);
  EXPECT_EQ(grid->columnWidth(1), 30);
  EXPECT_TRUE(grid->showGrid());
  EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(grid->palette().color(QPalette::Base), QColor(0xFF, 0xFB, 0xF0));

  auto* memo = Control<QTableWidget>("Memo2");
  EXPECT_EQ(memo->columnCount(), 2);
  EXPECT_EQ(memo->rowCount(), 0);
  EXPECT_EQ(memo->horizontalHeaderItem(0)->text(), QStringLiteral("XLS Field"));
  EXPECT_EQ(memo->horizontalHeaderItem(1)->text(), QStringLiteral("VCard Field"));
  EXPECT_EQ(memo->columnWidth(0), 150);
  EXPECT_EQ(memo->columnWidth(1), 150);
  EXPECT_EQ(memo->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(memo->palette().color(QPalette::Base), QColor(0xFF, 0xFB, 0xF0));

  EXPECT_TRUE(Control<QRadioButton>("VT1")->isChecked());
  EXPECT_EQ(Items("Champs"), QStringList());
  EXPECT_EQ(Items("Carte"), QStringList());
  EXPECT_TRUE(Control<QLineEdit>("Edit1")->isReadOnly());
  EXPECT_TRUE(Control<QLineEdit>("SauverEdit")->isReadOnly());
}

TEST_F(FormTest, DraggingTheLineBetweenTwoCellsSizesTheColumn) {
  auto* grid = Control<QTableView>("XlsGrid");
  QWidget* cells = grid->viewport();
  // The last pixel of column 2 inside the viewport, where dragging resizes the column from the
  // cells rather than from a header.
  const int edge = grid->columnViewportPosition(2) + grid->columnWidth(2) - 1;
  QTest::mousePress(cells, Qt::LeftButton, {}, QPoint(edge, 5));
  QTest::mouseMove(cells, QPoint(edge + 25, 5));
  QTest::mouseRelease(cells, Qt::LeftButton, {}, QPoint(edge + 25, 5));
  // Column 2 goes from 30 to 55, and its neighbour keeps 30.
  EXPECT_EQ(grid->columnWidth(2), 30 + 25);
  EXPECT_EQ(grid->columnWidth(1), 30);
  // Away from an edge a press selects the row as usual.
  QTest::mouseClick(cells, Qt::LeftButton, {}, QPoint(grid->columnViewportPosition(3) + 12, 5));
  EXPECT_EQ(grid->columnWidth(3), 30);
}

TEST_F(FormTest, GridShowsMergedBlocksPicturesAndTheSelectionOfTheTable) {
  // A 4x3 red image is encoded as PNG in memory to serve as cell picture bytes.
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  TCellGrid& table = FForm->XlsGrid();
  {
    // All changes go through one update scope, and the view is checked only after the scope ends.
    TCellGridUpdate update(table);
    // 65537 rows is one more than 65536, to check that the model has no 16-bit row limit.
    table.SetRowCount(65537);
    table.SetColCount(9);
    table.SetCells(2, 65536, u"last");
    table.MergeCells(2, 2, 3, 2);
    table.SetCellPicture(2, 2, TCellPicture{std::vector<uint8_t>(png.begin(), png.end()), pkPng, 40, 30});
    table.SelectRows(7, 1);
  }
  auto& view = FForm->GridView();
  EXPECT_EQ(view.model()->rowCount(), 65537);
  // Grid cells map straight to model indices: column 2, row 65536 is index(65536, 2).
  EXPECT_EQ(view.model()->index(65536, 2).data().toString(), QStringLiteral("last"));
  // The merge spans 3 columns and 2 rows from row 2, column 2.
  EXPECT_EQ(view.columnSpan(2, 2), 3);
  EXPECT_EQ(view.rowSpan(2, 2), 2);
  const QPixmap picture = view.Model().Picture(2, 2);
  // The picture takes the size given with it, 40x30, not the image's 4x3. Its middle pixel stays
  // red.
  EXPECT_EQ(picture.size(), QSize(40, 30));
  EXPECT_EQ(picture.toImage().pixelColor(20, 15), QColor(Qt::red));
  // A cell covered by the merge but outside its top-left has no picture of its own.
  EXPECT_TRUE(view.Model().Picture(3, 2).isNull());
  EXPECT_EQ(view.selectionModel()->selectedRows().value(0).row(), 7);
  // A size no bitmap should take is not made.
  table.SetCellPicture(2, 2, TCellPicture{std::vector<uint8_t>(png.begin(), png.end()), pkPng, 100000, 100000});
  // A 100000x100000 request yields a null pixmap.
  EXPECT_TRUE(view.Model().Picture(2, 2).isNull());
}

// Reads a whole fixture file as raw bytes for a cell picture.
std::vector<uint8_t> FileBytes(const std::string& path) {
  const std::string bytes = test::Slurp(path);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

TEST_F(FormTest, MetafilePicturesAreDrawnAndUnreadableOnesLeaveAPlaceholder) {
  const std::string folder = std::string(TABULON_SOURCE_DIR) + "/tests/fixtures/metafiles/";
  TCellGrid& table = FForm->XlsGrid();
  table.SetCellPicture(1, 0, TCellPicture{FileBytes(folder + "shapes.emf"), pkEmf, 40, 20});
  table.SetCellPicture(2, 0, TCellPicture{FileBytes(folder + "shapes.wmf"), pkWmf, 40, 20});
  // 200 bytes of one repeated value form no image, so the EMF reader cannot draw them.
  table.SetCellPicture(3, 0, TCellPicture{std::vector<uint8_t>(200, 0x5A), pkEmf, 40, 20});
  table.SetCellPicture(4, 0, TCellPicture{std::vector<uint8_t>(200, 0x5A), pkPng, 40, 20});
  // An image of unknown kind is never handed to the metafile readers, even
  // when its bytes are a metafile they would draw.
  table.SetCellPicture(5, 0, TCellPicture{FileBytes(folder + "shapes.wmf"), pkUnknown, 40, 20});
  const TGridModel& model = FForm->GridView().Model();
  // The undrawable EMF gives the reference placeholder, sized as asked, 40x20.
  const QImage placeholder = model.Picture(3, 0).toImage();
  ASSERT_EQ(placeholder.size(), QSize(40, 20));
  // Unreadable PNG bytes get the same placeholder as an unreadable metafile.
  EXPECT_EQ(model.Picture(4, 0).toImage(), placeholder);
  EXPECT_EQ(model.Picture(5, 0).toImage(), placeholder);
  for (const int col : {1, 2}) {
    const QPixmap drawn = model.Picture(col, 0);
    EXPECT_EQ(drawn.size(), QSize(40, 20)) << col;
    // Converting first makes the comparison turn on pixels, not on image format.
    EXPECT_NE(drawn.toImage().convertToFormat(placeholder.format()), placeholder) << col;
  }
}

// ActivateStyle returns "" when the style loads. Otherwise it returns an error naming the style
// and leaves the style sheet already active unchanged.
TEST(WindowLookTest, OmbraSixIsAResourceAndAMissingStyleIsReported) {
  const QString active = qApp->styleSheet();
  EXPECT_TRUE(active.contains(QStringLiteral("QPushButton")));
  EXPECT_EQ(ActivateStyle(kStyleName), QString());
  const QString error = ActivateStyle(QStringLiteral("Ombra 7"));
  EXPECT_TRUE(error.contains(QStringLiteral("Ombra 7"))) << error.toStdString();
  EXPECT_EQ(qApp->styleSheet(), active);
}

// --- Working with it --------------------------------------------------------------

TEST_F(FormTest, OpenFillsTheGridAndTheLists) {
  OpenBook(Book());
  EXPECT_EQ(Control<QLineEdit>("Edit1")->text(), QString::fromStdString(Book()));
  auto* grid = Control<QTableView>("XlsGrid");
  // The model adds a letters row and a row-number column, so 4 sheet rows and 3 columns show as
  // 5x4.
  EXPECT_EQ(grid->model()->rowCount(), 5);
  EXPECT_EQ(grid->model()->columnCount(), 4);
  EXPECT_EQ(grid->model()->index(2, 1).data().toString(), QStringLiteral("Person 1"));
  EXPECT_EQ(Items("Champs"), (QStringList{"1 - Name", "2 - Mail", "3 - Mobile"}));
  // The eleven first, then the rest of the catalogue.
  const QStringList fields = Items("Carte");
  EXPECT_EQ(fields.mid(0, 12), (QStringList{"Address", "Category", "Cell Phone", "City", "Company", "Email",
                                           "FirstName", "LastName", "Name Prefix", "Other Phone", "Zip Code",
                                           "Given Name"}));
  EXPECT_TRUE(fields.contains("Work Phone"));
  // Opening selects nothing in either list, so Add cannot pair anything by accident.
  EXPECT_EQ(Control<QComboBox>("Champs")->currentIndex(), -1);
  EXPECT_EQ(Control<QComboBox>("Carte")->currentIndex(), -1);
}

TEST(GridModel, ColumnLettersNameColumnsAsSpreadsheetsDo) {
  // Letters count in base 26 with no zero. 26 is Z, 27 is AA, 702 (26x26+26) is ZZ and 703 is AAA.
  // Zero and negative columns give no letters.
  const std::pair<int, const char*> cases[] = {{1, "A"},    {2, "B"},     {26, "Z"},     {27, "AA"}, {52, "AZ"},
                                               {53, "BA"},  {702, "ZZ"},  {703, "AAA"}, {16384, "XFD"},
                                               {0, ""},     {-1, ""}};
  for (const auto& [col, letters] : cases) EXPECT_EQ(ColumnLetters(col), QString::fromLatin1(letters)) << col;
}

// Row 0 names the columns by letter and column 0 the rows by number, where
// the grid has no text there; the header row is bold on a tint, the data
// rows as the sheet has them.
TEST_F(FormTest, GridShowsColumnLettersRowNumbersAndABoldHeaderRow) {
  OpenBook(Book());
  const QAbstractItemModel& model = *FForm->GridView().model();
  const auto at = [&](int row, int col, int role = Qt::DisplayRole) { return model.index(row, col).data(role); };
  EXPECT_EQ(at(0, 1).toString(), QStringLiteral("A"));
  EXPECT_EQ(at(0, 3).toString(), QStringLiteral("C"));
  EXPECT_EQ(at(1, 0).toString(), QStringLiteral("1"));
  EXPECT_EQ(at(4, 0).toString(), QStringLiteral("4"));
  // The corner cell has neither a letter nor a number.
  EXPECT_FALSE(at(0, 0).isValid());
  EXPECT_EQ(at(1, 1).toString(), QStringLiteral("Name"));
  EXPECT_TRUE(at(1, 2, Qt::FontRole).value<QFont>().bold());
  EXPECT_FALSE(at(2, 2, Qt::FontRole).isValid());
  EXPECT_TRUE(at(1, 2, Qt::BackgroundRole).isValid());
  EXPECT_FALSE(at(2, 2, Qt::BackgroundRole).isValid());
  // The header row's tint differs from the letters row's background.
  EXPECT_NE(at(1, 2, Qt::BackgroundRole), at(0, 2, Qt::BackgroundRole));
  // Column 0 is wide enough for the row numbers it shows.
  const QTableView& view = FForm->GridView();
  // A width at least that of "4", the largest row number shown here.
  EXPECT_GE(view.columnWidth(0), view.fontMetrics().horizontalAdvance(QStringLiteral("4")));
}

TEST_F(FormTest, AddAndRemoveMovePairsBetweenTheListsAndThePairList) {
  OpenBook(Book());
  // Pair is the fixture's helper that chooses the column and the field, then presses Add.
  Pair("2 - Mail", "Email");
  auto* memo = Control<QTableWidget>("Memo2");
  ASSERT_EQ(memo->rowCount(), 1);
  EXPECT_EQ(memo->item(0, 0)->text(), QStringLiteral("2 - Mail"));
  EXPECT_EQ(memo->item(0, 1)->text(), QStringLiteral("Email"));
  EXPECT_FALSE(Control("VT")->isEnabled());
  // A paired column leaves the column list until its pair is removed.
  EXPECT_FALSE(Items("Champs").contains("2 - Mail"));
  Click("Button4");
  EXPECT_EQ(memo->rowCount(), 0);
  // Removing the pair puts the column back in column order, not at the end.
  EXPECT_EQ(Items("Champs"), (QStringList{"1 - Name", "2 - Mail", "3 - Mobile"}));
  // Email returns to its own place among the first eleven, index 5, not to the end of the list.
  EXPECT_EQ(Items("Carte").indexOf("Email"), 5);
  test::TMessageCatcher messages;
  Click("Button4");
  EXPECT_EQ(messages.Texts, QStringList{"Nothing to remove !"});
  // Add with no column chosen gives the missing field message.
  Click("Button2");
  EXPECT_EQ(messages.Texts.last(), QStringLiteral("Missing Field !"));
}

TEST_F(FormTest, AllElevenPairsShowInThePairListAtOnce) {
  std::vector<std::u16string> header, data;
  for (int c = 1; c <= 11; ++c) {
    header.push_back(u"Column " + QString::number(c).toStdU16String());
    data.push_back(u"x");
  }
  const std::string book = (FDir / "wide.xls").string();
  FImport->AddBook(book, TFakeSheet({header, data}));
  OpenBook(book);
  for (int c = 1; c <= 11; ++c) {
    const QString column = QStringLiteral("%1 - Column %1").arg(c);
    // Each pairing takes the field out of Carte, so first() gives the next field still free, and
    // all eleven pairs differ.
    Pair(column, Items("Carte").first());
  }
  auto* memo = Control<QTableWidget>("Memo2");
  ASSERT_EQ(memo->rowCount(), 11);
  // All eleven rows show without scrolling: the scroll range is 0 and the last row ends inside the
  // viewport.
  EXPECT_EQ(memo->verticalScrollBar()->maximum(), 0);
  EXPECT_LE(memo->visualItemRect(memo->item(10, 1)).bottom(), memo->viewport()->height());
}

TEST_F(FormTest, SaveFileIsSetOnlyThroughItsBrowseButton) {
  auto* edit = Control<QLineEdit>("SauverEdit");
  QTest::keyClicks(edit, "typed.vcf");
  // The path field is read-only, so typed keys are ignored.
  EXPECT_EQ(edit->text(), QString());
  FDialogs.SaveAnswer = QStringLiteral("/tmp/chosen.vcf");
  QTest::mouseClick(Control<QToolButton>("SauverBrowse"), Qt::LeftButton);
  // The browse button opens the save dialog exactly once per click.
  EXPECT_EQ(FDialogs.SaveCount, 1);
  EXPECT_EQ(edit->text(), QStringLiteral("/tmp/chosen.vcf"));
  FDialogs.SaveAnswer.clear();  // cancelled: kept
  QTest::mouseClick(Control<QToolButton>("SauverBrowse"), Qt::LeftButton);
  EXPECT_EQ(edit->text(), QStringLiteral("/tmp/chosen.vcf"));
}

TEST_F(FormTest, FullConversionWritesWhatTheHandlersWriteWithoutAWindow) {
  OpenBook(Book());
  // Clicking at (6, 9) lands inside the button's indicator, as a user's click would.
  QTest::mouseClick(Control<QRadioButton>("VT2"), Qt::LeftButton, {}, QPoint(6, 9));
  ASSERT_TRUE(Control<QRadioButton>("VT2")->isChecked());
  Pair("1 - Name", "LastName");
  Pair("3 - Mobile", "Cell Phone");
  Pair("2 - Mail", "Email");
  const std::string out = (FDir / "window.vcf").string();
  FDialogs.SaveAnswer = QString::fromStdString(out);
  QTest::mouseClick(Control<QToolButton>("SauverBrowse"), Qt::LeftButton);
  {
    test::TMessageCatcher messages;
    Click("Button3");
    EXPECT_EQ(messages.Texts, QStringList{"File successfully saved."});
  }
  // A successful export clears the pairs and unlocks the version again.
  EXPECT_EQ(Control<QTableWidget>("Memo2")->rowCount(), 0);
  EXPECT_TRUE(Control("VT")->isEnabled());
  auto* grid = Control<QTableView>("XlsGrid");
  // Model row 4 is sheet row 4, Person 3, the last row exported.
  EXPECT_EQ(grid->selectionModel()->selectedRows().value(0).row(), 4);  // the last data row

  // The same book is converted with no window through RunConversion. Its pairs are given as field
  // and column, by header name or by column number as text ("3").
  TCellGrid plainGrid(UsEnglishLocaleSettings());
  TFakeImport plainImport(plainGrid);
  plainImport.AddBook(Book(), Contacts(3));
  TPlainView view;
  TConverter converter(view, plainGrid, plainImport);
  const std::string plainOut = (FDir / "plain.vcf").string();
  ASSERT_EQ(RunConversion(converter, view,
                          {Book(), plainOut, 2, {{u"LastName", u"Name"}, {u"Cell Phone", u"3"}, {u"Email", u"Mail"}}}),
            kMsgSaved);
  const std::string written = test::Slurp(out);
  EXPECT_NE(written.find("VERSION:4.0"), std::string::npos);
  EXPECT_NE(written.find("p3@x.org"), std::string::npos);
  // REV lines are stripped before comparing, since they carry the time of writing.
  EXPECT_EQ(test::WithoutRev(written), test::WithoutRev(test::Slurp(plainOut)));
}

TEST_F(FormTest, ExportMessagesComeInMessageBoxes) {
  test::TMessageCatcher messages;
  Click("Button3");
  OpenBook(Book());
  Click("Button3");
  Pair("1 - Name", "LastName");
  Click("Button3");
  // Each check stops the export at its first gap: no workbook, then no pairs, then no output path.
  EXPECT_EQ(messages.Texts, (QStringList{"Grid empty : Nothing to export !", "No fields added : Nothing to export !",
                                         "Invalide folder to save to."}));
}

TEST_F(FormTest, MessageBoxesAreTitledTabulonAndShowTheCauseBelowTheMessage) {
  test::TMessageCatcher messages;
  Click("Button3");
  OpenBook(Book());
  Pair("1 - Name", "LastName");
  // The folder "no-folder" is never made, so writing fails with ENOENT.
  const std::string unwritable = (FDir / "no-folder" / "out.vcf").string();
  FDialogs.SaveAnswer = QString::fromStdString(unwritable);
  QTest::mouseClick(Control<QToolButton>("SauverBrowse"), Qt::LeftButton);
  Click("Button3");
  FDialogs.SaveAnswer = QString::fromStdString((FDir / "out.vcf").string());
  QTest::mouseClick(Control<QToolButton>("SauverBrowse"), Qt::LeftButton);
  Click("Button3");
  ASSERT_EQ(messages.Texts,
            (QStringList{"Grid empty : Nothing to export !", "Error writing file", "File successfully saved."}));
  // Details go in a separate list from the main texts, and a successful save has none.
  EXPECT_EQ(messages.Details.value(0), QStringLiteral("No workbook is open."));
  EXPECT_TRUE(messages.Details.value(1).contains(QString::fromStdString(unwritable))) << messages.Details.value(1).toStdString();
  // The details carry the system's own text for the error, as strerror gives it.
  EXPECT_TRUE(messages.Details.value(1).contains(QString::fromLocal8Bit(std::strerror(ENOENT))));
  EXPECT_EQ(messages.Details.value(2), QString());
  EXPECT_EQ(messages.Titles, (QStringList{"Tabulon", "Tabulon", "Tabulon"}));
}

TEST_F(FormTest, ExportAsksBeforeReplacingAFileWrittenForAnotherWorkbook) {
  const std::string other = (FDir / "other.xls").string();
  // The other book's header matches the first book's, so the saved pairing is offered when it
  // opens.
  FImport->AddBook(other, TFakeSheet({{u"Name"}, {u"Somebody Else"}}));
  const std::string out = (FDir / "out.vcf").string();
  OpenBook(Book());
  Pair("1 - Name", "LastName");
  FDialogs.SaveAnswer = QString::fromStdString(out);
  QTest::mouseClick(Control<QToolButton>("SauverBrowse"), Qt::LeftButton);
  {
    test::TMessageCatcher messages;
    Click("Button3");
    EXPECT_EQ(messages.Texts, QStringList{"File successfully saved."});
  }
  const std::string first = test::Slurp(out);
  const QString question =
      QStringLiteral("The file \"%1\" already exists.\nDo you want to replace it?").arg(QString::fromStdString(out));

  // The path stays for the second workbook: No keeps the file and the pairs.
  // Its header is the first one's, so the pairing used is offered first.
  {
    test::TMessageCatcher messages;
    messages.Answer = QMessageBox::No;
    OpenBook(other);
    EXPECT_EQ(messages.Texts, QStringList{ToQString(kAskPairAgain)});
  }
  Pair("1 - Name", "LastName");
  {
    test::TMessageCatcher messages;
    messages.Answer = QMessageBox::No;
    // The output path was set while the first book was open, so exporting the other book asks
    // before replacing.
    Click("Button3");
    EXPECT_EQ(messages.Texts, QStringList{question});
    EXPECT_EQ(messages.Icons.value(0), QMessageBox::Question);
    // No is the default button, so pressing Enter keeps the file.
    EXPECT_EQ(messages.Defaults.value(0), QMessageBox::No);
    EXPECT_EQ(messages.Titles.value(0), QStringLiteral("Tabulon"));
  }
  EXPECT_EQ(test::Slurp(out), first);
  // Declining keeps the pair as well as the file.
  EXPECT_EQ(Control<QTableWidget>("Memo2")->rowCount(), 1);
  {
    test::TMessageCatcher messages;
    messages.Answer = QMessageBox::Yes;
    Click("Button3");
    EXPECT_EQ(messages.Texts, (QStringList{question, "File successfully saved."}));
  }
  EXPECT_NE(test::Slurp(out).find("Somebody Else"), std::string::npos);

  // Chosen again in the save dialog, which asked itself: no second question.
  {
    test::TMessageCatcher messages;
    messages.Answer = QMessageBox::No;
    OpenBook(Book());
    EXPECT_EQ(messages.Texts, QStringList{ToQString(kAskPairAgain)});
  }
  Pair("1 - Name", "LastName");
  // SaveAnswer still holds the same path. The save dialog is counted as having asked about it, so
  // no second question follows.
  QTest::mouseClick(Control<QToolButton>("SauverBrowse"), Qt::LeftButton);
  {
    test::TMessageCatcher messages;
    messages.Answer = QMessageBox::No;
    Click("Button3");
    EXPECT_EQ(messages.Texts, QStringList{"File successfully saved."});
  }
  EXPECT_NE(test::Slurp(out).find("Person 1"), std::string::npos);
}

TEST_F(FormTest, AnImportErrorShowsItsOwnMessageAndTheWindowGoesOn) {
  OpenBook(Book());
  Pair("1 - Name", "LastName");
  {
    test::TMessageCatcher messages;
    OpenBook((FDir / "missing.xls").string());
    // The failed import's own message comes in a critical box.
    EXPECT_EQ(messages.Texts, QStringList{QString::fromStdString("Can't open file " + (FDir / "missing.xls").string())});
    EXPECT_EQ(messages.Icons.value(0), QMessageBox::Critical);
  }
  // The path field keeps the failed name while the grid, columns and pairs are cleared.
  EXPECT_EQ(Control<QLineEdit>("Edit1")->text(), QString::fromStdString((FDir / "missing.xls").string()));
  EXPECT_EQ(Control<QTableView>("XlsGrid")->model()->rowCount(), 1);
  EXPECT_EQ(Items("Champs"), QStringList());
  EXPECT_EQ(Control<QTableWidget>("Memo2")->rowCount(), 0);
  OpenBook(Book());
  // The next open works as usual.
  EXPECT_EQ(Items("Champs").size(), 3);
}

TEST_F(FormTest, DroppingAWorkbookOpensItAsOpenDoes) {
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(Book()))});
  QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(FForm.get(), &enter);
  // Accepting the drag enter is what lets the drop come.
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(FForm.get(), &drop);
  // The import runs after the drop returns, so the count is polled until it reaches 1.
  QTRY_COMPARE(FImport->ImportCount(), 1);
  // No open dialog is shown for a drop.
  EXPECT_EQ(FDialogs.OpenCount, 0);
  EXPECT_EQ(Control<QLineEdit>("Edit1")->text(), QString::fromStdString(Book()));
  EXPECT_EQ(Items("Champs").size(), 3);

  // Delimited text and today's workbooks are taken as a workbook is;
  // other files are refused.
  for (const auto& [file, taken] : std::initializer_list<std::pair<const char*, bool>>{
           {"/tmp/people.csv", true}, {"/tmp/PEOPLE.TSV", true}, {"/tmp/notes.txt", true},
           {"/tmp/people.xlsx", true}, {"/tmp/macros.XLSM", true}, {"/tmp/calc.ods", true},
           {"/tmp/cards.vcf", false}, {"/tmp/binary.xlsb", false}, {"/tmp/csv", false}}) {
    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(QString::fromLatin1(file))});
    QDragEnterEvent offered(QPoint(100, 100), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(FForm.get(), &offered);
    EXPECT_EQ(offered.isAccepted(), taken) << file;
  }
}

// --- Another sheet, another reading ---------------------------------------------

TEST_F(FormTest, ReadingControlsFitBesideTheLaidOutOnes) {
  const struct {
    const char* Name;
    QRect Geometry;
  } added[] = {{"Sheet", {648, 384, 121, 22}}, {"Encoding", {580, 446, 100, 22}}, {"Delimiter", {684, 446, 85, 22}},
               {"TextLabel", {}}};
  // The window less 4 pixels on the right, so the added controls keep that margin.
  const QRect window = FForm->rect().adjusted(0, 0, -4, 0);
  std::vector<QWidget*> laidOut;
  // Top-level dialogs are skipped so that only controls on the window count.
  for (QWidget* w : FForm->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!w->isWindow()) laidOut.push_back(w);
  }
  for (const auto& a : added) {
    SCOPED_TRACE(a.Name);
    QWidget* w = Control(a.Name);
    ASSERT_NE(w, nullptr);
    if (!a.Geometry.isNull()) {
      EXPECT_EQ(w->geometry(), a.Geometry);
    }
    EXPECT_TRUE(window.contains(w->geometry()));
    for (QWidget* other : laidOut) {
      const bool alsoAdded = std::any_of(std::begin(added), std::end(added),
                                         [&](const auto& b) { return other->objectName() == QLatin1String(b.Name); });
      // A control is checked only against the others, not against itself or the other reading
      // controls.
      if (other == w || alsoAdded) continue;
      EXPECT_FALSE(w->geometry().intersects(other->geometry())) << other->objectName().toStdString();
    }
  }
  // Before any file: no sheet to choose, no text reading shown.
  EXPECT_FALSE(Control("Sheet")->isEnabled());
  EXPECT_FALSE(Control("Encoding")->isVisible());
  EXPECT_FALSE(Control("Delimiter")->isVisible());
  EXPECT_FALSE(Control("TextLabel")->isVisible());
}

// Chooses an item as the user does: the list reports it activated.
void Activate(QComboBox* box, const QString& item) {
  const int index = box->findText(item);
  ASSERT_GE(index, 0) << item.toStdString();
  box->setCurrentIndex(index);
  // The signal goes out after the index is set, so handlers read the new choice.
  emit box->activated(index);
}

TEST_F(FormTest, ChoosingASheetShowsItInTheGrid) {
  // AddWorkbook registers a book of two named sheets under the same path.
  FImport->AddWorkbook(Book(), {{u"Contacts", Contacts(3)}, {u"Firms", TFakeSheet({{u"Firm"}, {u"ACME"}})}});
  OpenBook(Book());
  auto* sheet = Control<QComboBox>("Sheet");
  EXPECT_TRUE(sheet->isEnabled());
  EXPECT_EQ(Items("Sheet"), (QStringList{"Contacts", "Firms"}));
  EXPECT_EQ(sheet->currentText(), QStringLiteral("Contacts"));
  EXPECT_FALSE(Control("Encoding")->isVisible());
  Pair("1 - Name", "LastName");

  Activate(sheet, QStringLiteral("Firms"));
  // The sheet is read again after the choice, so the count is polled.
  QTRY_COMPARE(FImport->ImportCount(), 2);
  // Sheet numbers count from 1, so Firms is 2.
  EXPECT_EQ(FImport->SheetChoice().Number, 2);
  EXPECT_EQ(FForm->GridView().model()->index(2, 1).data().toString(), QStringLiteral("ACME"));
  EXPECT_EQ(Items("Champs"), QStringList{"1 - Firm"});
  // Another sheet gives other columns, so the pairs are cleared and the version unlocked.
  EXPECT_EQ(Control<QTableWidget>("Memo2")->rowCount(), 0);
  EXPECT_TRUE(Control("VT")->isEnabled());
  EXPECT_EQ(sheet->currentText(), QStringLiteral("Firms"));

  // A workbook of one sheet has nothing to choose.
  FImport->AddBook(Book(), Contacts(1));
  OpenBook(Book());
  EXPECT_EQ(Items("Sheet"), QStringList{"Sheet1"});
  EXPECT_FALSE(sheet->isEnabled());
}

TEST_F(FormTest, ATextFilesReadingIsShownAndCanBeChanged) {
  const std::string csv = (FDir / "people.csv").string();
  test::TFakeText text;
  text.LinesByEncoding = {{"UTF-8", {u"Name;Town", u"M\u00FCller;Z\u00FCrich"}},
                          {"Windows-1250", {u"Name;Town", u"M\u00C3\u017Aller;Z\u00C3\u017Arich"}}};
  text.GuessedEncoding = "Windows-1250";
  text.GuessedDelimiter = u'|';
  // Warnings from a reading come as a warning box each time the file is read.
  text.Warnings = {"1 row has a quote that is never closed."};
  FImport->AddText(csv, text);
  {
    test::TMessageCatcher messages;
    OpenBook(csv);
    EXPECT_EQ(messages.Texts, QStringList{"1 row has a quote that is never closed."});
    EXPECT_EQ(messages.Icons.value(0), QMessageBox::Warning);
  }
  auto* encoding = Control<QComboBox>("Encoding");
  auto* delimiter = Control<QComboBox>("Delimiter");
  EXPECT_TRUE(encoding->isVisible());
  EXPECT_TRUE(delimiter->isVisible());
  EXPECT_TRUE(Control("TextLabel")->isVisible());
  EXPECT_EQ(encoding->currentText(), QStringLiteral("Windows-1250"));
  // The guessed '|' appears as "Bar" in the delimiter list.
  EXPECT_EQ(delimiter->currentText(), QStringLiteral("Bar"));
  for (const char* item : {"UTF-8", "UTF-16LE", "UTF-16BE", "Windows-1251", "Windows-1252", "ISO-8859-1", "ISO-8859-15"}) {
    EXPECT_GE(encoding->findText(QLatin1String(item)), 0) << item;
  }
  EXPECT_EQ(Items("Delimiter"), (QStringList{"Comma", "Semicolon", "Tab", "Bar"}));
  EXPECT_TRUE(encoding->toolTip().contains(QStringLiteral("guessed")));
  // A text file has no sheets to choose.
  EXPECT_FALSE(Control("Sheet")->isEnabled());

  {
    test::TMessageCatcher messages;
    Activate(delimiter, QStringLiteral("Semicolon"));
    QTRY_COMPARE(FImport->ImportCount(), 2);
    Activate(encoding, QStringLiteral("UTF-8"));
    QTRY_COMPARE(FImport->ImportCount(), 3);
    // Two readings give two warning boxes, one after each.
    EXPECT_EQ(messages.Texts.size(), 2);  // the warning, after each reading
  }
  EXPECT_EQ(FImport->TextChoice().Encoding, "UTF-8");
  EXPECT_EQ(FImport->TextChoice().Delimiter, u';');
  EXPECT_EQ(Items("Champs"), (QStringList{"1 - Name", "2 - Town"}));
  EXPECT_EQ(FForm->GridView().model()->index(2, 1).data().toString(), QStringLiteral("M\u00FCller"));
  EXPECT_EQ(encoding->currentText(), QStringLiteral("UTF-8"));
  // Once the user picks an encoding, the tooltip no longer calls it guessed.
  EXPECT_FALSE(encoding->toolTip().contains(QStringLiteral("guessed")));
  EXPECT_EQ(delimiter->currentText(), QStringLiteral("Semicolon"));

  // An encoding the file can't be read in: its message, the reading as it was.
  {
    test::TMessageCatcher messages;
    Activate(encoding, QStringLiteral("KOI8-R"));
    QTRY_COMPARE(messages.Texts.size(), 1);
    EXPECT_EQ(messages.Texts.value(0), QStringLiteral("The encoding \"KOI8-R\" is not one this program knows."));
    // The details say the text stays as it was read before, and the list goes back to UTF-8.
    EXPECT_TRUE(messages.Details.value(0).contains(QStringLiteral("as it was read before")));
  }
  EXPECT_EQ(encoding->currentText(), QStringLiteral("UTF-8"));

  // An .xls file hides them again.
  OpenBook(Book());
  EXPECT_FALSE(encoding->isVisible());
  EXPECT_FALSE(delimiter->isVisible());
  EXPECT_FALSE(Control("TextLabel")->isVisible());
}

// These are the real file dialogs, not the stub.
TEST(FileDialogsTest, TheOpenDialogOffersSpreadsheetsAndThenExcelFiles) {
  QStringList filters;
  QTimer timer;
  // The dialog is modal, so a timer running in its loop reads the filters and rejects it.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      filters = dialog->nameFilters();
      dialog->reject();
    }
  });
  timer.start(5);
  TSystemFileDialogs dialogs;
  // A rejected dialog gives an empty path.
  EXPECT_EQ(dialogs.OpenWorkbook(nullptr), QString());
  EXPECT_EQ(filters, (QStringList{"Spreadsheets (*.xls *.xlsx *.xlsm *.ods *.csv *.tsv *.txt)", "Excel XLS file (*.xls)"}));
}

TEST_F(FormTest, InputDuringAnImportRunsNoHandlerAgain) {
  // 2000 rows make the import long enough to still be running when the queued events come.
  FImport->AddBook(Book(), Contacts(2000));
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(Book()))});
  QWidget* button1 = Control("Button1");
  const QPointF centre = QRectF(button1->rect()).center();
  // Queued while the open dialog is up, delivered while the import runs.
  FDialogs.OnOpen = [&] {
    QCoreApplication::postEvent(button1, new QMouseEvent(QEvent::MouseButtonPress, centre, button1->mapToGlobal(centre),
                                                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(button1, new QMouseEvent(QEvent::MouseButtonRelease, centre,
                                                         button1->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton,
                                                         Qt::NoModifier));
    QCoreApplication::postEvent(FForm.get(), new QDropEvent(QPointF(100, 100), Qt::CopyAction, &mime,
                                                            Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(button1, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
    QCoreApplication::postEvent(button1, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " "));
    QCoreApplication::postEvent(FForm.get(), new QCloseEvent);
  };
  button1->setFocus();
  OpenBook(Book());
  // Whatever is left in the queue is delivered before the counts are read.
  QTest::qWait(50);
  // The dialog was opened once, so neither the click nor the Space key opened it again.
  EXPECT_EQ(FDialogs.OpenCount, 1);
  EXPECT_EQ(FImport->ImportCount(), 1);
  // The close event sent during the import did not close the window.
  EXPECT_TRUE(FForm->isVisible());
  // 2002 rows: the letters row, the header and 2000 people.
  EXPECT_EQ(Control<QTableView>("XlsGrid")->model()->rowCount(), 2002);
}

}  // namespace
}  // namespace tabulon
