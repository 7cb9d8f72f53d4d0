/*
 * Tests that classify a file by its first bytes. ClassifyContent is given each case's head and
 * must name its kind, whatever the file is called. RefusalMessage must give each refused kind its
 * own wording. TDelimitedTextReader must throw that refusal from its constructor. ClassifyFile
 * must read the bytes from disk. Text, even in Latin-1 or UTF-16 with a byte order mark, counts as
 * text, while NUL bytes or many control bytes do not.
 */
#include "TextSheet/ContentKind.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "TextSheet/DelimitedTextReader.h"
#include "TextSheet/TextSheetError.h"

namespace tabulon {
namespace {

// `name` becomes the suffix of the generated test name, and `head` is the whole input given to
// ClassifyContent.
struct KindCase {
  const char* name;
  std::string head;
  EContentKind kind;
};

std::span<const uint8_t> BytesOf(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// A little-endian byte order mark, then each unit low byte first: u"a" gives FF FE 61 00.
std::string Utf16Le(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  return bytes;
}

// The same with the high byte first: u"a" gives FE FF 00 61.
std::string Utf16Be(std::u16string_view text) {
  std::string bytes = "\xFE\xFF";
  for (char16_t c : text) bytes += {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
  return bytes;
}

class Classify : public ::testing::TestWithParam<KindCase> {};

TEST_P(Classify, ByContentAlone) { EXPECT_EQ(ClassifyContent(BytesOf(GetParam().head)), GetParam().kind); }

// The explicit length keeps the four trailing zero bytes, where a constructor from a char pointer
// would stop at the first.
const std::string kCompound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0", 12);

// Markup is found after a byte order mark and blanks, in either case, and as a bare table tag. A
// flat OpenDocument counts only with the spreadsheet mimetype; a text one is Unknown. A leading
// angle bracket that opens no known tag stays Text. A NUL, even in UTF-16, makes Unknown.
INSTANTIATE_TEST_SUITE_P(
    Cases, Classify,
    ::testing::Values(
        KindCase{"CompoundDocument", kCompound, EContentKind::CompoundDocument},
        KindCase{"Zip", std::string("PK\x03\x04\x14\0\0\0", 8), EContentKind::Zip},
        KindCase{"Html", "<html><body><table>", EContentKind::Html},
        KindCase{"HtmlAfterBomAndBlanks", "\xEF\xBB\xBF \r\n\t<HTML xmlns:o=\"x\">",
                 EContentKind::Html},
        KindCase{"Doctype", "<!DOCTYPE html>\n<html>", EContentKind::Html},
        KindCase{"BareTable", "<Table border=1><tr><td>a</td></tr></table>", EContentKind::Html},
        KindCase{"Excel2003Xml",
                 "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
                 "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\">",
                 EContentKind::Excel2003Xml},
        KindCase{"Excel2003XmlPrefixed", "<?xml version=\"1.0\"?><ss:Workbook xmlns:ss=\"x\">",
                 EContentKind::Excel2003Xml},
        KindCase{"FlatOpenDocument",
                 "<?xml version=\"1.0\"?>\n<office:document office:mimetype="
                 "\"application/vnd.oasis.opendocument.spreadsheet\">",
                 EContentKind::FlatOpenDocument},
        KindCase{"FlatOpenDocumentText",
                 "<?xml version=\"1.0\"?>\n<office:document office:mimetype="
                 "\"application/vnd.oasis.opendocument.text\">",
                 EContentKind::Unknown},
        KindCase{"OtherXml", "<?xml version=\"1.0\"?><rss>", EContentKind::Unknown},
        // Documents that begin as text but are none.
        KindCase{"Pdf", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n", EContentKind::Unknown},
        KindCase{"Rtf", "{\\rtf1\\ansi Name, Phone\\par}", EContentKind::Unknown},
        KindCase{"VCard", "BEGIN:VCARD\r\nVERSION:3.0\r\n", EContentKind::VCard},
        KindCase{"VCardLowerCase", "\xEF\xBB\xBF" "begin:vcard\n", EContentKind::VCard},
        KindCase{"Csv", "Name,Phone\nAnn,+33 1\n", EContentKind::Text},
        KindCase{"CsvOpeningWithAnAngle", "<b>Name</b>,Phone\n", EContentKind::Text},
        KindCase{"Empty", "", EContentKind::Text},
        KindCase{"Latin1Text", "Orl\xE9" "ans;Z\xFCrich\r\n", EContentKind::Text},
        KindCase{"Utf16LeText", Utf16Le(u"Name\tPhone\r\nZo\u00eb\t+33\r\n"), EContentKind::Text},
        KindCase{"Utf16BeText", Utf16Be(u"Name;Phone\n"), EContentKind::Text},
        KindCase{"Utf16LeHtml", Utf16Le(u"<html><body>"), EContentKind::Html},
        KindCase{"Utf16LeVCard", Utf16Le(u"BEGIN:VCARD\r\n"), EContentKind::VCard},
        KindCase{"Utf16WithNul", Utf16Le(std::u16string(u"a,b\0c", 5)), EContentKind::Unknown},
        KindCase{"NulByte", std::string("Name,Phone\nAnn\0,1\n", 18), EContentKind::Unknown},
        KindCase{"ManyControlBytes", "a\x01" "b\x02" "c\x03" "d\x04" "e\x05", EContentKind::Unknown},
        KindCase{"Png", std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16), EContentKind::Unknown}),
    [](const auto& instance) { return instance.param.name; });

// One control byte in 300 keeps the input Text, while ManyControlBytes, five controls in ten
// bytes, is Unknown: a single control does not decide.
TEST(Classify, OneStrayControlAmongHundredsOfBytesIsStillText) {
  std::string text(300, 'a');
  text[150] = '\x07';
  EXPECT_EQ(ClassifyContent(BytesOf(text)), EContentKind::Text);
}

// The NULs sit just past kClassifyBytes, so they are never looked at and the input stays Text.
TEST(Classify, LooksOnlyAtTheFirst64KiB) {
  std::string text(kClassifyBytes, 'a');
  text += std::string(10, '\0');
  EXPECT_EQ(ClassifyContent(BytesOf(text)), EContentKind::Text);
}

// Text and CompoundDocument get an empty message: they are the kinds not refused here.
TEST(Classify, EachRefusedKindHasItsOwnMessage) {
  EXPECT_EQ(RefusalMessage(EContentKind::Text), "");
  EXPECT_EQ(RefusalMessage(EContentKind::CompoundDocument), "");
  EXPECT_NE(RefusalMessage(EContentKind::Zip).find("ZIP archive that holds no workbook"),
            std::string::npos);
  EXPECT_NE(RefusalMessage(EContentKind::Html).find("web page"), std::string::npos);
  EXPECT_NE(RefusalMessage(EContentKind::Excel2003Xml).find("Excel 2003 XML"), std::string::npos);
  EXPECT_NE(RefusalMessage(EContentKind::FlatOpenDocument).find("flat OpenDocument"),
            std::string::npos);
  EXPECT_NE(RefusalMessage(EContentKind::VCard).find("vCard"), std::string::npos);
  EXPECT_NE(RefusalMessage(EContentKind::Unknown).find("not a spreadsheet this program reads"),
            std::string::npos);
}

// Construction alone must throw: a reader that gets built is a failure. The message must say more
// than a bare word or two.
TEST(Classify, TheReaderRefusesWhatIsNotTextWithTheMessage) {
  for (const std::string& bytes :
       {std::string("PK\x03\x04", 4), std::string("<html>"), std::string("BEGIN:VCARD\n"),
        std::string("a\0b", 3), kCompound}) {
    try {
      TDelimitedTextReader reader(BytesOf(bytes));
      ADD_FAILURE() << "read: " << bytes;
    } catch (const ETextSheetError& e) {
      EXPECT_GT(std::string(e.what()).size(), 20u);
    }
  }
}

// An .xls name holding a web page is classified Html: the extension plays no part.
TEST(Classify, AFileByItsFirstBytes) {
  const std::string path = ::testing::TempDir() + "classify.xls";
  std::ofstream(path, std::ios::binary) << "<html><table><tr><td>Ann</td></tr></table>";
  EXPECT_EQ(ClassifyFile(path), EContentKind::Html);
}

}  // namespace
}  // namespace tabulon
