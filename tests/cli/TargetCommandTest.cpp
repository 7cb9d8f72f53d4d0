// `xls2vcf convert --target`: one sheet row with a field of each kind,
// converted for each address book, gives exactly the lines that address
// book's own exports spell so (the reference cards); Outlook gets its CSV
// import file; a version given by hand with a target that fixes its own is
// refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

// TempFolder.h first: RunXls2vcf.h declares tabulon::testing, which would
// hide ::testing from it.
#include "tests/support/TempFolder.h"
#include "tests/cli/RunXls2vcf.h"
#include "tests/support/PngBytes.h"
#include "tests/vcard/ReferenceCards.h"

namespace tabulon {
namespace {

using testing::RunXls2vcf;
using testing::TCliOutcome;

// A row of every kind of field a target treats its own way.
const std::string kTargetSheet =
    "Given Name,Family Name,Company,Mobile Phone,Work Phone,Home Fax,Work Email,Birthday,"
    "Anniversary,Notes,Website\r\n"
    "Ann,Lee,Acme,+1 555 0100,+1 555 0101,+1 555 0102,ann@acme.example,1980-03-22,1975-03-01,"
    "\"Line one\nLine two\",http://ann.example\r\n";

const std::vector<std::string> kPairs = {
    "--pair", "Given Name=Given Name",   "--pair", "Family Name=Family Name",
    "--pair", "Organization=Company",    "--pair", "Mobile Phone=Mobile Phone",
    "--pair", "Work Phone=Work Phone",   "--pair", "Home Fax=Home Fax",
    "--pair", "Work Email=Work Email",   "--pair", "Birthday=Birthday",
    "--pair", "Anniversary=Anniversary", "--pair", "Note=Notes",
    "--pair", "Website=Website"};

// The card's lines, CR LF left out, but those that differ from run to run
// (UID, REV) and the bare frame.
std::vector<std::string> CardLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 2;
    if (line.rfind("UID:", 0) == 0 || line.rfind("REV:", 0) == 0 || line == "BEGIN:VCARD" ||
        line == "END:VCARD")
      continue;
    lines.push_back(line);
  }
  return lines;
}

struct TargetCase {
  const char* target;
  std::vector<std::string> lines;
  // The cards the target itself exports: every line's property and
  // parameters are spelled as there.
  std::initializer_list<const char*> reference;
};

void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.target; }

class TargetCommand : public test::TempFolder, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(TargetCommand, WritesTheAddressBooksOwnSpellings) {
  const TargetCase& c = GetParam();
  const std::string sheet = File("people.csv", kTargetSheet);
  const std::string out = (FDir / "out.vcf").string();
  std::vector<std::string> args = {"convert", sheet, "-o", out, "--target", c.target};
  args.insert(args.end(), kPairs.begin(), kPairs.end());
  const TCliOutcome o = RunXls2vcf(args);
  ASSERT_EQ(o.Exit, 0) << o.Err;
  const std::string text = test::Slurp(out);
  EXPECT_EQ(text.find("UID:"), text.find("\r\nUID:") + 2) << "every card has its UID";
  const std::vector<std::string> lines = CardLines(text);
  EXPECT_EQ(lines, c.lines);
  for (const std::string& line : lines) {
    // VERSION and PRODID say nothing of spellings; quoted-printable
    // continuation lines are no property lines.
    if (line.rfind("VERSION:", 0) == 0 || line.rfind("PRODID", 0) == 0 || line.empty() ||
        line[0] == '=' || line.find(':') == std::string::npos)
      continue;
    EXPECT_TRUE(test::SpelledAsIn(line, c.reference));
  }
}

const TargetCase kTargets[] = {
    {"icloud",
     {"VERSION:3.0", "N:Lee;Ann;;;", "FN:Ann Lee", "ORG:Acme", "URL:http://ann.example", "BDAY;value=date:1980-03-22",
      "item1.X-ABDATE:1975-03-01", "item1.X-ABLabel:_$!<Anniversary>!$_",
      "NOTE:Line one\\nLine two", "TEL;type=CELL:+1 555 0100",
      "TEL;type=WORK;type=VOICE:+1 555 0101", "TEL;type=HOME;type=FAX:+1 555 0102",
      "EMAIL;type=INTERNET;type=WORK:ann@acme.example"},
     // Apple's, and Gmail's for the anniversary Apple's cards here lack.
     {"John_Doe_IPHONE.vcf", "John_Doe_MAC_ADDRESS_BOOK.vcf", "John_Doe_GMAIL.vcf"}},
    {"google",
     {"VERSION:3.0", "N:Lee;Ann;;;", "FN:Ann Lee", "ORG:Acme", "URL:http://ann.example", "BDAY:1980-03-22",
      "item1.X-ABDATE:1975-03-01", "item1.X-ABLabel:_$!<Anniversary>!$_",
      "NOTE:Line one\\nLine two", "TEL;TYPE=CELL:+1 555 0100", "TEL;TYPE=WORK:+1 555 0101",
      "TEL;TYPE=HOME;TYPE=FAX:+1 555 0102", "EMAIL;TYPE=INTERNET;TYPE=WORK:ann@acme.example"},
     {"John_Doe_GMAIL.vcf", "gmail-single.vcf", "gmail-single2.vcf"}},
    {"carddav",
     {"VERSION:3.0", "N:Lee;Ann;;;", "FN:Ann Lee", "ORG:Acme", "URL:http://ann.example", "BDAY:19800322",
      "X-EVOLUTION-ANNIVERSARY:1975-03-01", "NOTE:Line one\\nLine two",
      "TEL;TYPE=CELL:+1 555 0100", "TEL;TYPE=WORK,VOICE:+1 555 0101",
      "TEL;TYPE=HOME,FAX:+1 555 0102", "EMAIL;TYPE=INTERNET;TYPE=WORK:ann@acme.example"},
     {"John_Doe_EVOLUTION.vcf", "thunderbird-MoreFunctionsForAddressBook-extension.vcf",
      "rfc2426-example.vcf", "fullcontact.vcf"}},
    {"basic",
     {"VERSION:2.1", "N:Lee;Ann;;;", "FN:Ann Lee", "TEL;CELL:+1 555 0100",
      "TEL;WORK;VOICE:+1 555 0101", "TEL;HOME;FAX:+1 555 0102"},
     // What phones of 2.1 export.
     {"John_Doe_ANDROID.vcf", "John_Doe_BLACK_BERRY.vcf", "outlook-2003.vcf"}},
};

INSTANTIATE_TEST_SUITE_P(Targets, TargetCommand, ::testing::ValuesIn(kTargets),
                         [](const auto& p) { return std::string(p.param.target); });

class TargetOptions : public test::TempFolder {};

// Outlook's CSV import file: the headers Outlook writes, the row's values
// in their columns, UTF-8 with a byte-order mark, CR LF, every field
// quoted.
TEST_F(TargetOptions, OutlookGetsItsCsvImportFile) {
  const std::string sheet = File("people.csv", kTargetSheet);
  const std::string out = (FDir / "out.csv").string();
  std::vector<std::string> args = {"convert", sheet, "-o", out, "--target", "outlook"};
  args.insert(args.end(), kPairs.begin(), kPairs.end());
  const TCliOutcome o = RunXls2vcf(args);
  ASSERT_EQ(o.Exit, 0) << o.Err;
  const std::string text = test::Slurp(out);
  ASSERT_EQ(text.rfind("\xEF\xBB\xBF\"Title\",\"First Name\",\"Middle Name\",\"Last Name\",", 0), 0u)
      << text.substr(0, 80);
  const size_t recordAt = text.find("\r\n") + 2;
  const std::string record = text.substr(recordAt);
  EXPECT_EQ(record.rfind("\"\",\"Ann\",\"\",\"Lee\",\"\",\"Acme\",", 0), 0u) << record;
  for (const char* field : {"\"+1 555 0100\"", "\"+1 555 0101\"", "\"+1 555 0102\"",
                            "\"ann@acme.example\",\"SMTP\"", "\"3/22/1980\"", "\"3/1/1975\"",
                            "\"Line one\r\nLine two\"", "\"http://ann.example\"\r\n"})
    EXPECT_NE(record.find(field), std::string::npos) << field;
  EXPECT_EQ(text.find("BEGIN:VCARD"), std::string::npos);
}

// A PNG photo file named in a cell: icloud writes it as a JPEG, as
// Apple spells a photo; another target keeps the PNG.
TEST_F(TargetOptions, ICloudWritesThePhotoAsJpeg) {
  std::string rows;
  for (int y = 0; y < 16; ++y) {
    rows += '\0';
    for (int x = 0; x < 16; ++x) rows += std::string("\xFF\0\0\xFF", 4);
  }
  File("face.png", test::Png(16, 16, rows));
  const std::string sheet = File("people.csv", "Given Name,Photo\r\nAnn,face.png\r\n");
  const struct {
    const char* target;
    // The PHOTO line and how its base64 begins: JPEG's FF D8 FF, or the
    // PNG signature.
    const char* photo;
  } kCases[] = {
      {"icloud", "PHOTO;ENCODING=b;TYPE=JPEG:\r\n /9j/"},
      {"carddav", "PHOTO;ENCODING=BASE64;TYPE=PNG:\r\n iVBORw0KGgo"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.target);
    const std::string out = (FDir / (std::string(c.target) + ".vcf")).string();
    const TCliOutcome o =
        RunXls2vcf({"convert", sheet, "-o", out, "--target", c.target, "--photo-files", "--pair",
                    "Given Name=Given Name", "--pair", "Photo=Photo"});
    ASSERT_EQ(o.Exit, 0) << o.Err;
    EXPECT_NE(test::Slurp(out).find(c.photo), std::string::npos) << test::Slurp(out);
  }
}

// A target that fixes its version refuses one given by hand, with a
// message that says so; generic and carddav take it.
TEST_F(TargetOptions, VersionByHandOnlyWhereTheTargetLeavesIt) {
  const std::string sheet = File("people.csv", kTargetSheet);
  const std::string out = (FDir / "out.vcf").string();
  const struct {
    const char* target;
    const char* version;
    int exit;
    const char* said;   // in the error, when refused
    const char* wrote;  // the VERSION line, when written
  } kCases[] = {
      {"icloud", "3.0", 2, "--target icloud sets the version itself", nullptr},
      {"outlook", "2.1", 2, "--target outlook sets the version itself", nullptr},
      {"basic", "2.1", 2, "--target basic sets the version itself", nullptr},
      {"carddav", "2.1", 2, "--target carddav writes 3.0 or 4.0", nullptr},
      {"carddav", "4.0", 0, nullptr, "VERSION:4.0"},
      {"generic", "2.1", 0, nullptr, "VERSION:2.1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.target) + " " + c.version);
    std::filesystem::remove(out);
    const TCliOutcome o = RunXls2vcf({"convert", sheet, "-o", out, "--target", c.target,
                                      "--vcard", c.version, "--pair", "Given Name=Given Name"});
    EXPECT_EQ(o.Exit, c.exit) << o.Err;
    if (c.said) {
      EXPECT_NE(o.Err.find(c.said), std::string::npos) << o.Err;
      EXPECT_FALSE(std::filesystem::exists(out));
    } else {
      EXPECT_NE(test::Slurp(out).find(std::string(c.wrote) + "\r\n"), std::string::npos);
    }
  }
  const TCliOutcome unknown =
      RunXls2vcf({"convert", sheet, "-o", out, "--target", "palm", "--pair", "Given Name=Given Name"});
  EXPECT_EQ(unknown.Exit, 2);
  EXPECT_NE(unknown.Err.find("--target"), std::string::npos) << unknown.Err;
}

}  // namespace
}  // namespace tabulon
