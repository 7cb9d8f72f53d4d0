// The program's one opener: a file goes to the reader its content calls
// for, whatever its name, and a file no reader here takes is refused with
// a sentence saying what it is; and the window's import component, which
// tells how a text file was read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "TextSheet/ContentKind.h"
#include "app/SheetOpener.h"
#include "app/WindowXlsIO.h"
#include "gridio/CellGrid.h"
#include "platform/LocaleSettings.h"
#include "platform/TextEncoding.h"
#include "tests/support/CompoundBuilder.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZipBytes.h"

namespace tabulon {
namespace {

std::string Workbook() { return std::string(TABULON_SOURCE_DIR) + "/tests/fixtures/contacts/contacts.xls"; }

class SheetOpener : public test::TempFolder {
 protected:
  // What the opener makes of `path`: the first sheet's name and cell A1,
  // and whether it was read as text.
  struct TOpened {
    std::u16string Sheet;
    std::u16string A1;
    bool Text = false;
  };
  TOpened Open(const std::string& path, const TTextChoice& text = {}) {
    std::optional<TTextOpened> opened;
    const std::unique_ptr<TSheetSource> source =
        OpenSheetSource(path, UsEnglishLocaleSettings(), text, &opened);
    source->SelectSheet(1);
    return {source->SheetName(1), source->Cell(1, 1, false).Text, opened.has_value()};
  }
  std::string Failure(const std::string& path) {
    try {
      Open(path);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "(opened)";
  }
};

TEST_F(SheetOpener, ReadsAWorkbookAsAWorkbookWhateverItsName) {
  std::filesystem::copy_file(Workbook(), FDir / "contacts.csv");
  const TOpened opened = Open((FDir / "contacts.csv").string());
  EXPECT_FALSE(opened.Text);
  EXPECT_EQ(opened.Sheet, u"Contacts");
  EXPECT_EQ(opened.A1, u"Name");
}

TEST_F(SheetOpener, ReadsTextAsTextWhateverItsName) {
  for (const char* name : {"contacts.xls", "contacts.csv", "contacts", "contacts.vcf"}) {
    const TOpened opened = Open(File(name, "Name;Phone\nAnn;0123\n"));
    EXPECT_TRUE(opened.Text) << name;
    EXPECT_EQ(opened.Sheet, u"contacts") << name;
    EXPECT_EQ(opened.A1, u"Name") << name;
  }
}

TEST_F(SheetOpener, RefusesWhatNoReaderHereTakesSayingWhatItIs) {
  const struct {
    const char* Name;
    std::string Content;
    EContentKind Kind;
  } files[] = {
      {"page.xls", "<!DOCTYPE html>\n<html><table><tr><td>Ann</td></tr></table></html>",
       EContentKind::Html},
      {"xml.xls",
       "<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\">",
       EContentKind::Excel2003Xml},
      {"flat.fods",
       "<?xml version=\"1.0\"?>\n<office:document office:mimetype="
       "\"application/vnd.oasis.opendocument.spreadsheet\">",
       EContentKind::FlatOpenDocument},
      {"cards.csv", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nEND:VCARD\r\n", EContentKind::VCard},
      {"photo.csv", std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16), EContentKind::Unknown},
  };
  for (const auto& file : files) {
    const std::string message = Failure(File(file.Name, file.Content));
    EXPECT_EQ(message, RefusalMessage(file.Kind)) << file.Name;
  }
  // A ZIP archive is read as a package: one cut short says so.
  EXPECT_NE(Failure(File("book.xlsx", std::string("PK\x03\x04\x14\0\0\0\0\0", 10) + "[Content_Types].xml"))
                .find("is not a complete ZIP archive"),
            std::string::npos);
  // Each says what the file is, in a sentence of its own.
  EXPECT_NE(RefusalMessage(EContentKind::Zip).find(".xlsx"), std::string::npos);
  EXPECT_NE(RefusalMessage(EContentKind::Unknown).find("not a spreadsheet this program reads"),
            std::string::npos);
  EXPECT_EQ(Failure((FDir / "missing.csv").string()),
            "Cannot open file \"" + (FDir / "missing.csv").string() + "\". No such file or directory");
}

// A ZIP archive is asked what it holds: an OpenDocument package whose
// first entry names the spreadsheet type opens as .ods whatever its name;
// another OpenDocument type, or a ZIP of neither kind, is refused saying
// what it is.
TEST_F(SheetOpener, ReadsAZipByWhatItHolds) {
  const std::string content =
      R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
      R"( xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0")"
      R"( xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:spreadsheet>)"
      R"(<table:table table:name="People"><table:table-row><table:table-cell><text:p>Name</text:p>)"
      R"(</table:table-cell></table:table-row></table:table></office:spreadsheet></office:body>)"
      R"(</office:document-content>)";
  const auto package = [&](const std::string& mimeType) {
    return testing::TZipBytes().Add("mimetype", mimeType, testing::kStored).Add("content.xml", content).Bytes();
  };
  for (const char* name : {"people.ods", "people.xls", "people.csv", "people"}) {
    const TOpened opened = Open(File(name, package("application/vnd.oasis.opendocument.spreadsheet")));
    EXPECT_FALSE(opened.Text) << name;
    EXPECT_EQ(opened.Sheet, u"People") << name;
    EXPECT_EQ(opened.A1, u"Name") << name;
  }
  EXPECT_NE(Failure(File("letter.ods", package("application/vnd.oasis.opendocument.text")))
                .find("OpenDocument text document (.odt)"),
            std::string::npos);
  EXPECT_EQ(Failure(File("photos.ods", testing::TZipBytes().Add("a.jpg", "jpeg").Bytes())),
            RefusalMessage(EContentKind::Zip));
}

TEST_F(SheetOpener, TheUsersLocaleNamesTheCodePageOfOlderFiles) {
  // "Žluťoučký kůň" in Windows-1250: no UTF-8, so the locale decides.
  const std::string path = File("czech.csv", "\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2;1\n");
  TLocaleSettings czech = UsEnglishLocaleSettings();
  czech.CharacterLocale = "cs_CZ.UTF-8";
  std::optional<TTextOpened> opened;
  auto source = OpenSheetSource(path, czech, {}, &opened);
  EXPECT_EQ(source->Cell(1, 1, false).Text, u"\u017dlu\u0165ou\u010dk\u00fd k\u016f\u0148");
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->Reading.Encoding, "Windows-1250");
  EXPECT_TRUE(opened->Reading.EncodingGuessed);
  // Without a locale that names one: Windows-1252.
  OpenSheetSource(path, UsEnglishLocaleSettings(), {}, &opened);
  EXPECT_EQ(opened->Reading.Encoding, "Windows-1252");
}

// The window's import: a short CSV imports (it used to fail with an
// ActiveSheet range message), and the component tells how it was read;
// a workbook after it tells nothing of text.
TEST_F(SheetOpener, TheWindowImportTellsHowATextFileWasRead) {
  TCellGrid grid(UsEnglishLocaleSettings());
  const std::unique_ptr<TWorkbookImport> import = MakeWindowImport(grid, UsEnglishLocaleSettings());
  import->XLSImport(File("short.csv", "Name,Phone\nAnn,+33 1\n"));
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.Cells(2, 2), u"+33 1");
  const TImportedFile& imported = import->Imported();
  EXPECT_EQ(imported.SheetNames, std::vector<std::u16string>{u"short"});
  EXPECT_EQ(imported.Sheet, 1);
  ASSERT_TRUE(imported.Text);
  EXPECT_EQ(imported.Text->Encoding, "UTF-8");
  EXPECT_TRUE(imported.Text->EncodingGuessed);
  EXPECT_EQ(imported.Text->Delimiter, u',');
  EXPECT_TRUE(imported.Text->DelimiterGuessed);
  EXPECT_TRUE(imported.Warnings.empty());

  // The user's choice is read again, and said to be chosen; what the
  // reader had to replace is a warning.
  import->SetTextChoice({"Windows-1251", u';'});
  import->XLSImport(File("chosen.csv", "\xC8\xE2\xE0\xED;a,b\n\xFF\x98\n"));
  EXPECT_EQ(grid.Cells(1, 1), u"\u0418\u0432\u0430\u043d");
  EXPECT_EQ(grid.Cells(2, 1), u"a,b");
  ASSERT_TRUE(import->Imported().Text);
  EXPECT_EQ(import->Imported().Text->Encoding, "Windows-1251");
  EXPECT_FALSE(import->Imported().Text->EncodingGuessed);
  EXPECT_EQ(import->Imported().Text->Delimiter, u';');
  EXPECT_FALSE(import->Imported().Text->DelimiterGuessed);
  ASSERT_EQ(import->Imported().Warnings.size(), 1u);
  EXPECT_NE(import->Imported().Warnings[0].find("not valid Windows-1251"), std::string::npos);

  import->XLSImport(Workbook());
  EXPECT_FALSE(import->Imported().Text);
  EXPECT_TRUE(import->Imported().Warnings.empty());
  EXPECT_EQ(import->Imported().SheetNames.at(0), u"Contacts");
}

std::string XlsxFixture(const std::string& name) {
  return std::string(TABULON_SOURCE_DIR) + "/tests/fixtures/xlsx/" + name;
}

TEST_F(SheetOpener, ReadsAnXlsxPackageWhateverItsName) {
  for (const char* name : {"contacts.xlsx", "contacts.xls", "contacts.csv", "contacts"}) {
    std::filesystem::copy_file(XlsxFixture("libreoffice.xlsx"), FDir / name);
    const TOpened opened = Open((FDir / name).string());
    EXPECT_FALSE(opened.Text) << name;
    EXPECT_EQ(opened.Sheet, u"Contacts") << name;
    EXPECT_EQ(opened.A1, u"Name") << name;
  }
}

TEST_F(SheetOpener, RefusesPasswordProtectedOoxmlAndXlsb) {
  // Excel saves an .xlsx with a password to open as a compound document
  // holding EncryptionInfo and EncryptedPackage.
  testing::TCompoundBuilder builder;
  builder.AddStream(u"EncryptionInfo", testing::Bytes(64, 4));
  builder.AddStream(u"EncryptedPackage", testing::Bytes(4096, 0x5A));
  const testing::Bytes image = builder.Build().Data;
  const std::string encrypted = File("secret.xlsx", std::string(image.begin(), image.end()));
  EXPECT_NE(Failure(encrypted).find("protected with a password"), std::string::npos) << Failure(encrypted);

  std::filesystem::copy_file(XlsxFixture("binary.xlsb"), FDir / "book.zip");
  EXPECT_NE(Failure((FDir / "book.zip").string()).find("(.xlsb)"), std::string::npos);
  // Named .xlsb, a ZIP holding no workbook at all: refused by its name.
  std::filesystem::copy_file(XlsxFixture("bad-no-workbook.xlsx"), FDir / "book.xlsb");
  EXPECT_NE(Failure((FDir / "book.xlsb").string()).find("(.xlsb)"), std::string::npos);
  // Any other ZIP archive says what it is.
  std::filesystem::copy_file(XlsxFixture("bad-no-workbook.xlsx"), FDir / "other.xlsx");
  EXPECT_EQ(Failure((FDir / "other.xlsx").string()), RefusalMessage(EContentKind::Zip));
}

}  // namespace
}  // namespace tabulon
