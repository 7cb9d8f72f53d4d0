// Runs xls2vcf convert on the contacts fixture as a user would: what it
// prints, how it exits, and the file it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

// TempFolder.h first: RunXls2vcf.h declares tabulon::testing, which would
// hide ::testing from it.
#include "tests/support/TempFolder.h"
#include "tests/cli/RunXls2vcf.h"
#include "tests/cli/TempWorkbook.h"
#include "tests/support/BiffBuilder.h"
#include "tests/support/CompoundBuilder.h"

namespace tabulon {
namespace {

using testing::RunXls2vcf;
using testing::TBiffStream;
using testing::TCliOutcome;
using testing::TTempWorkbook;

// The fixture is found through TABULON_SOURCE_DIR, so it is read from the source tree whatever the
// working directory of the test run is.
std::string Contacts() { return std::string(TABULON_SOURCE_DIR) + "/tests/fixtures/contacts/contacts.xls"; }

// FDir, File() and the temporary folder itself come from test::TempFolder; each test writes its
// output inside that folder.
class ConvertCommandTest : public test::TempFolder {
 protected:
  // Every conversion started through Convert writes here, and the failure tests check that this
  // path was never created.
  std::string Out() const { return (FDir / "out.vcf").string(); }
  // Puts the fixed "convert <fixture> -o <Out()>" in front, so each test passes only its own
  // options; args is taken by value because it is only appended from.
  TCliOutcome Convert(std::vector<std::string> args) {
    std::vector<std::string> all = {"convert", Contacts(), "-o", Out()};
    all.insert(all.end(), args.begin(), args.end());
    return RunXls2vcf(all);
  }
};

// A pair's value can be a column's header text ("Name"), its number ("2"), or a header holding a
// line break written as backslash-n ("Tel\\nWork").
TEST_F(ConvertCommandTest, WritesOneContactPerRowWithData) {
  const TCliOutcome run = Convert({"--vcard", "2.1", "--pair", "LastName=Name", "--pair", "FirstName=2",
                                   "--pair", "Cell Phone=Mobile", "--pair", "Email=Mail", "--pair",
                                   "Other Phone=Tel\\nWork", "--pair", "Address=5", "--pair", "Zip Code=Zip",
                                   "--pair", "City=Town", "--pair", "Category=Title", "--pair", "Company=Firm"});
  EXPECT_EQ(run.Exit, 0) << run.Err;
  // The summary line is matched in full: 3 of the fixture's 7 data rows become contacts and 4 are
  // counted as empty.
  EXPECT_EQ(run.Out, "File successfully saved.\n3 contacts written, 4 rows skipped as empty, 0 rows with problems.\n");
  EXPECT_EQ(run.Err, "");
  const std::string card = test::Slurp(Out());
  // Smith, Zoë and Doe: the spacing row and the formatted rows at the end
  // give no contact.
  size_t count = 0;
  // Counts the occurrences of BEGIN:VCARD; ++at starts the next search one character past the last
  // match, so a match is never counted twice.
  for (size_t at = 0; (at = card.find("BEGIN:VCARD", at)) != std::string::npos; ++at) ++count;
  EXPECT_EQ(count, 3u) << card;
  EXPECT_NE(card.find("VERSION:2.1"), std::string::npos);
  // With these pairs the expected N line holds column 2's John before the Name column's Smith.
  EXPECT_NE(card.find("N:John;Smith;"), std::string::npos) << card;
  EXPECT_NE(card.find("TITLE:Manager"), std::string::npos) << card;
  // 75001 comes from the Zip column and the phone number from the "Tel\nWork" column.
  EXPECT_NE(card.find("75001"), std::string::npos) << card;
  EXPECT_NE(card.find("01 40 00 00 01"), std::string::npos) << card;
}

// The lines of a vCard file, each without its line end.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    // find gives npos when no line break is left; min clamps it to the text's size, so a last line
    // without a line end is still taken whole.
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string line = text.substr(at, end - at);
    // Dropping a trailing CR lets CRLF and bare LF line ends both give the same lines.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    // Moves past the line break; on a final line end equals size, so the loop ends and a trailing
    // LF adds no empty line.
    at = end + 1;
  }
  return lines;
}

// Zoë has no mobile and no work phone, Doe no e-mail and no address: none
// of them gets an empty item. Every contact has its own UID, the same in
// a second run.
TEST_F(ConvertCommandTest, EmptyCellsAddNothingAndUidsStayFromRunToRun) {
  // version is a std::string copy of each literal, so it can be passed straight into the argument
  // vector and compared with ==.
  for (const std::string version : {"2.1", "3.0", "4.0"}) {
    // Runs one conversion, checks its items and returns the UIDs in file order; it is called twice
    // to compare two runs.
    const auto uids = [&]() {
      const TCliOutcome run = Convert({"--vcard", version, "--pair", "LastName=1", "--pair", "FirstName=2",
                                       "--pair", "Cell Phone=3", "--pair", "Email=4", "--pair", "Address=5",
                                       "--pair", "Zip Code=6", "--pair", "City=7", "--pair", "Other Phone=11"});
      EXPECT_EQ(run.Exit, 0) << run.Err;
      std::vector<std::string> found;
      int addresses = 0;
      int phones = 0;
      for (const std::string& line : LinesOf(test::Slurp(Out()))) {
        const bool item = line.starts_with("TEL") || line.starts_with("EMAIL") || line.starts_with("ADR");
        // An item line that ends in ':' would carry an empty value; item is true only for a line
        // that starts with a prefix, so && keeps back() off an empty line.
        EXPECT_FALSE(item && line.back() == ':') << version << ": " << line;
        // The bool adds 0 or 1, so these count the ADR and TEL lines.
        addresses += line.starts_with("ADR");
        phones += line.starts_with("TEL");
        if (line.starts_with("UID:")) found.push_back(line.substr(4));
      }
      // Two addresses, Smith's and Zoë's, since Doe has none.
      EXPECT_EQ(addresses, 2) << version;
      EXPECT_EQ(phones, 3) << version;  // Smith's two, Doe's mobile
      return found;
    };
    const std::vector<std::string> first = uids();
    ASSERT_EQ(first.size(), 3u) << version;
    // A set of 3 from 3 UIDs means that no two contacts share a UID.
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), 3u) << version;
    for (const std::string& uid : first) {
      // In 4.0 the UID is "urn:uuid:" (9 characters) plus a 36-character UUID, 45 in all; 2.1 and
      // 3.0 carry the bare 36 characters.
      EXPECT_EQ(uid.size(), version == "4.0" ? 45u : 36u) << uid;
      EXPECT_EQ(uid.starts_with("urn:uuid:"), version == "4.0") << uid;
    }
    // A second conversion of the same sheet must give the same UIDs in the same order.
    EXPECT_EQ(uids(), first) << version;
  }
}

// Each stop prints the window's message, then the cause on a line of its own.
TEST_F(ConvertCommandTest, WindowMessagesExitOneAndSayWhy) {
  struct TCase {
    std::vector<std::string> Args;
    const char* Err;
  };
  // The cases cover an unknown field (with the whole field list), two fields that fill one value,
  // a near miss of a field name, an unknown header, a near header, a column past the last, a
  // column paired twice, a wrong item text, no pairs at all, and address parts with no Address.
  const TCase cases[] = {
      {{"--pair", "Surname=1"},
       "Missing Field !\nNo vCard field \"Surname\": the fields are Address, Category, Cell Phone, City, "
       "Company, Email, FirstName, LastName, Name Prefix, Other Phone, Zip Code, Given Name, Family Name, "
       "Middle Name, Name Suffix, Full Name, Nickname, Organization, Department, Job Title, Role, Mobile "
       "Phone, Home Phone, Work Phone, Home Fax, Work Fax, Pager, Home Email, Work Email, Other Email, "
       "Home Street, Home Extended Address, Home City, Home Region, Home Postal Code, Home Country, Home "
       "Address, Work Street, Work Extended Address, Work City, Work Region, Work Postal Code, Work "
       "Country, Work Address, Other Street, Other Extended Address, Other City, Other Region, Other "
       "Postal Code, Other Country, Other Address, Birthday, Anniversary, Website, Note, Categories and Photo.\n"},
      {{"--pair", "Company=1", "--pair", "Organization=2"},
       "Missing Field !\nThe field \"Organization\" fills the same value as \"Company\", which is "
       "already paired.\n"},
      {{"--pair", "Lastname=1"}, "Missing Field !\nNo vCard field \"Lastname\"; the nearest: \"LastName\".\n"},
      {{"--pair", "LastName=Nom"}, "Missing Field !\nNo column has the header \"Nom\".\n"},
      {{"--pair", "LastName=name "},
       "Missing Field !\nNo column has the header \"name \"; the nearest: column 1 \"Name\".\n"},
      {{"--pair", "LastName=tel\\nwork"},
       "Missing Field !\nNo column has the header \"tel\\nwork\"; the nearest: column 11 \"Tel\\nWork\".\n"},
      {{"--pair", "LastName=13"}, "Missing Field !\nThe sheet has no column 13: its columns are 1 to 12.\n"},
      {{"--pair", "LastName=1", "--pair", "FirstName=1"},
       "Missing Field !\nColumn 1 (\"Name\") is already paired.\n"},
      {{"--pair", "LastName=2 - Name"}, "Missing Field !\nColumn 2's item is \"2 - First\", not \"2 - Name\".\n"},
      {{}, "No fields added : Nothing to export !\n"},
      {{"--pair", "City=Town", "--pair", "Zip Code=6"},
       "Grid empty : Nothing to export !\nNone of the 7 data rows has text in a paired column. Zip Code and City "
       "were written nowhere: they go into an address, and no column is paired with Address.\n"},
  };
  // Every refusal exits 1, prints nothing on stdout and leaves no output file.
  for (const TCase& c : cases) {
    const TCliOutcome run = Convert(c.Args);
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Err, c.Err);
    EXPECT_EQ(run.Out, "");
    EXPECT_FALSE(std::filesystem::exists(Out()));
  }
  // The "no" folder does not exist, so creating the file fails with ENOENT; the expected text is
  // built with strerror so that it matches this platform's wording.
  const std::string unwritablePath = (FDir / "no" / "out.vcf").string();
  const TCliOutcome unwritable = RunXls2vcf({"convert", Contacts(), "-o", unwritablePath, "--pair", "Email=4"});
  EXPECT_EQ(unwritable.Exit, 1);
  EXPECT_EQ(unwritable.Err, "Error writing file\nCannot create file \"" + unwritablePath + "\". " +
                                std::strerror(ENOENT) + "\n");
  // An empty -o path gives its own message, which is matched verbatim.
  const TCliOutcome noFile = RunXls2vcf({"convert", Contacts(), "-o", "", "--pair", "Email=4"});
  EXPECT_EQ(noFile.Exit, 1);
  EXPECT_EQ(noFile.Err, "Invalide folder to save to.\n");
}

// A pair can also name a column by the item text that columns prints, "<number> - <header>".
TEST_F(ConvertCommandTest, PairsTakeTheItemsColumnsPrints) {
  const TCliOutcome run =
      Convert({"--pair", "FirstName=1 - Name", "--pair", "Other Phone=11 - Tel\\nWork", "--pair", "Email=4 - Mail"});
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(run.Out, "File successfully saved.\n3 contacts written, 4 rows skipped as empty, 0 rows with problems.\n");
  EXPECT_EQ(run.Err, "");
  const std::string card = test::Slurp(Out());
  // FirstName paired with column 1 puts Smith in the first N component.
  EXPECT_NE(card.find("N:Smith;"), std::string::npos) << card;
  EXPECT_NE(card.find("01 40 00 00 01"), std::string::npos) << card;
  EXPECT_NE(card.find("zoe@example.org"), std::string::npos) << card;
}

// What an export leaves out is said, and the export still succeeds.
TEST_F(ConvertCommandTest, ACityWithoutAnAddressIsSaidAfterSuccess) {
  // City is paired but Address is not, so the city has nowhere to go.
  const TCliOutcome run = Convert({"--pair", "LastName=1", "--pair", "City=Town"});
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(run.Out, "File successfully saved.\n3 contacts written, 4 rows skipped as empty, 0 rows with problems.\n");
  // The conversion still succeeds with exit 0, and what was left out is reported on stderr only.
  EXPECT_EQ(run.Err, "City was written nowhere: it goes into an address, and no column is paired with Address.\n");
  // Paris, the Town value, must not appear anywhere in the written cards.
  EXPECT_EQ(test::Slurp(Out()).find("Paris"), std::string::npos);
}

// The command line was told where to write: an existing file is replaced.
TEST_F(ConvertCommandTest, ReplacesTheFileItWasToldToWrite) {
  // Writes a file at the output path first; the conversion must overwrite it.
  File("out.vcf", "old cards");
  const TCliOutcome run = Convert({"--pair", "LastName=1"});
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_NE(test::Slurp(Out()).find("BEGIN:VCARD"), std::string::npos);
}

TEST_F(ConvertCommandTest, AFileThatIsNoWorkbookIsSaidWhatItIs) {
  // A compound document whose only stream is WordDocument, so it has no Workbook or Book stream.
  const testing::TCompoundImage other = testing::TCompoundBuilder().AddStream(u"WordDocument", {1, 2, 3}).Build();
  // File writes the image under an .xls name and returns its path, showing that the extension does
  // not decide how the file is read.
  const std::string compound = File("letter.xls", std::string(other.Data.begin(), other.Data.end()));
  struct TCase {
    std::string Path;
    const char* Reason;
  };
  const TCase cases[] = {
      {compound,
       "it is a compound document without a readable \"Workbook\" or \"Book\" stream (a document of another "
       "program, or a damaged one)"},
  };
  for (const TCase& c : cases) {
    const TCliOutcome run = RunXls2vcf({"convert", c.Path, "-o", Out(), "--pair", "Email=1"});
    EXPECT_EQ(run.Exit, 1);
    // The first stderr line quotes an empty name; the path and the reason follow on the second
    // line.
    EXPECT_EQ(run.Err, "The file \"\" is invalid\n" + c.Path + ": " + c.Reason + ".\n");
    EXPECT_FALSE(std::filesystem::exists(Out()));
  }
  // Files are told by their content: a ZIP is read as a package (this one
  // is cut short, and says so), and text under a workbook's name is read
  // as text (these hold no contact).
  const struct {
    std::string Path;
    std::string Err;
  } others[] = {
      {File("book.xlsx", std::string("PK\x03\x04", 4) + "rest of a zip"),
       "The file \"book.xlsx\" is not a complete ZIP archive: the directory at its end is missing (the "
       "file may be cut short).\n"},
      {File("notes.xls", "Name,Phone\n"),
       "Grid empty : Nothing to export !\nThe sheet has a header row and no data row.\n"},
      {File("empty.xls", ""), "Missing Field !\nThe sheet has no column 1: it has no column at all.\n"},
  };
  // Each of these is read by its content, fails with exit 1 and writes no output.
  for (const auto& c : others) {
    const TCliOutcome run = RunXls2vcf({"convert", c.Path, "-o", Out(), "--pair", "Email=1"});
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Err, c.Err);
    EXPECT_FALSE(std::filesystem::exists(Out()));
  }
}

// Exit code 2 marks a malformed command line, as opposed to 1 for a file or sheet that cannot be
// used.
TEST_F(ConvertCommandTest, UsageErrorsExitTwo) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"convert", Contacts()},                                          // no -o
           {"convert", Contacts(), "-o", Out(), "--vcard", "3"},             // no such version
           {"convert", Contacts(), "-o", Out(), "--pair", "LastName"},       // no "="
           {"convert", Contacts(), "-o", Out(), "--sheet", "1", "--sheet-name", "Sheet1"}}) {
    // The last argument is printed to tell which case failed.
    EXPECT_EQ(RunXls2vcf(args).Exit, 2) << args.back();
  }
}

// Notes on the first sheet, the contacts on the second.
TEST_F(ConvertCommandTest, ConvertsTheSheetChosenByNumberOrName) {
  // The globals substream lists two sheets, then one worksheet substream follows per sheet in the
  // same order.
  TBiffStream s;
  s.Bof(testing::kBofGlobals).BoundSheet(u"Notes").BoundSheet(u"People").Eof();
  s.Bof(testing::kBofWorksheet).Label(0, 0, 15, u"Remarks").Label(1, 0, 15, u"no contact").Eof();
  // Row and column are zero-based: row 1 holds the first data row.
  s.Bof(testing::kBofWorksheet).Label(0, 0, 15, u"Name").Label(1, 0, 15, u"Lee").Eof();
  const TTempWorkbook book(s);
  struct Case {
    std::vector<std::string> Sheet;
    int Exit;
    std::string Err;
  };
  for (const Case& c : std::vector<Case>{
           {{"--sheet", "2"}, 0, ""},
           {{"--sheet-name", "pEOPLE"}, 0, ""},
           {{"--sheet", "3"}, 1,
            "The index \"3\" of the property \"ActiveSheet\" is not in the range 1-2\n"},
           {{"--sheet-name", "Nope"}, 1, "Invalid sheet name: \"Nope\"\n"}}) {
    // Clears the previous case's output so that each case's file checks see only its own run.
    std::filesystem::remove(Out());
    std::vector<std::string> args = {"convert", book.Path(), "-o", Out(), "--pair", "LastName=Name"};
    args.insert(args.end(), c.Sheet.begin(), c.Sheet.end());
    const TCliOutcome run = RunXls2vcf(args);
    // c.Sheet[1] is the option's value, used to tell the cases apart.
    EXPECT_EQ(run.Exit, c.Exit) << c.Sheet[1] << ": " << run.Err;
    if (c.Exit != 0) {
      // Only the start of stderr is compared.
      EXPECT_EQ(run.Err.substr(0, c.Err.size()), c.Err) << c.Sheet[1];
      continue;
    }
    EXPECT_EQ(run.Out, "File successfully saved.\n1 contact written, 0 rows skipped as empty, 0 rows with problems.\n");
    const std::string card = test::Slurp(Out());
    // A whole line is matched: after a line break and ending in CR LF.
    EXPECT_NE(card.find("\nFN:Lee\r\n"), std::string::npos) << card;
    // The Notes sheet's text must not leak into the cards.
    EXPECT_EQ(card.find("no contact"), std::string::npos) << card;
  }
}

// The catalogue's fields: names as their labels say, a work phone and
// e-mail, a note, and birthdays from the sheet's date values.
TEST_F(ConvertCommandTest, PairsTheCataloguesFields) {
  const TCliOutcome run =
      Convert({"--pair", "Given Name=First", "--pair", "Family Name=Name", "--pair", "Birthday=Birthday",
               "--pair", "Work Phone=Tel\\nWork", "--pair", "Note=Note", "--pair", "Work Email=Mail",
               "--pair", "Home Street=Street", "--pair", "Home City=Town"});
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  const std::string card = test::Slurp(Out());
  // Each line is wrapped in a leading LF and a trailing CR LF so that it matches a whole card
  // line; the ADR line puts the street in the third component and the city in the fourth.
  for (const char* line : {"\nN:Smith;John;;;\r\n", "\nBDAY:19801224\r\n", "\nBDAY:19750305\r\n",
                           "\nNOTE:Met in Lyon\r\n", "\nTEL;TYPE=WORK,VOICE:01 40 00 00 01\r\n",
                           "\nEMAIL;TYPE=INTERNET;TYPE=WORK:john@example.org\r\n",
                           "\nADR;TYPE=HOME:;;1 Main Street;Paris;;;\r\n"}) {
    EXPECT_NE(card.find(line), std::string::npos) << line << card;
  }
}

// A date is the sheet's value in either date system, else its text; a
// date in numbers only needs --date-order, and one not read is said on
// stderr while the rest is written.
TEST_F(ConvertCommandTest, ReadsDatesInBothSystemsAndReportsTheOthers) {
  for (const bool is1904 : {false, true}) {
    TBiffStream s;
    s.Bof(testing::kBofGlobals).BoundSheet(u"People").DateMode(is1904);
    // The second XF has format 14, a built-in date format; the Born cell of Lee's row uses XF 1,
    // so its number is read as a date.
    s.Xf({}).Xf({.Format = 14}).Eof();
    // 5 March 1975 is day 27458 of the 1900 system, 1,462 fewer in 1904's.
    const double march5 = is1904 ? 27458 - 1462 : 27458;
    // Lee's birthday is a date value; Kim's is text with no year, and the Wed column holds the
    // numeric text "16/06/2001" and the non-date "soon".
    s.Bof(testing::kBofWorksheet)
        .Label(0, 0, 0, u"Name").Label(0, 1, 0, u"Born").Label(0, 2, 0, u"Wed")
        .Label(1, 0, 0, u"Lee").Number(1, 1, 1, march5).Label(1, 2, 0, u"16/06/2001")
        .Label(2, 0, 0, u"Kim").Label(2, 1, 0, u"5 de marzo").Label(2, 2, 0, u"soon")
        .Eof();
    const TTempWorkbook book(s);
    for (const bool ordered : {false, true}) {
      std::filesystem::remove(Out());
      std::vector<std::string> args = {"convert", book.Path(), "-o", Out(), "--pair", "Family Name=Name",
                                       "--pair", "Birthday=Born", "--pair", "Anniversary=Wed"};
      // With DMY, "16/06/2001" reads as day 16 of month 06.
      if (ordered) args.insert(args.end(), {"--date-order", "DMY"});
      const TCliOutcome run = RunXls2vcf(args);
      ASSERT_EQ(run.Exit, 0) << run.Err;
      // Without an order both data rows have a problem; with DMY only Kim's row still has one, for
      // "soon".
      EXPECT_EQ(run.Out, std::string("File successfully saved.\n2 contacts written, 0 rows skipped as empty, ") +
                             (ordered ? "1 row" : "2 rows") + " with problems.\n");
      const std::string card = test::Slurp(Out());
      EXPECT_NE(card.find("\nBDAY:19750305\r\n"), std::string::npos) << is1904 << card;
      // Kim's "5 de marzo" gives a date without a year, written as --MMDD.
      EXPECT_NE(card.find("\nBDAY:--0305\r\n"), std::string::npos) << card;
      EXPECT_EQ(card.find("X-EVOLUTION-ANNIVERSARY:2001-06-16") != std::string::npos, ordered) << card;
      const std::string order =
          "Row 2, column 3 (Anniversary): \"16/06/2001\" is a date in numbers whose order is not known: "
          "name it with --date-order DMY, MDY or YMD; no anniversary written.\n";
      const std::string soon = "Row 3, column 3 (Anniversary): \"soon\" is not a date; no anniversary written.\n";
      // Row 2's message precedes row 3's, and the order message is gone once --date-order is
      // given.
      EXPECT_EQ(run.Err, ordered ? soon : order + soon);
    }
  }
}

// --layout per-contact writes a file per contact into the folder -o
// names, with the list of the files written; what became of the folder's
// other files is said on stderr, the message on stdout as ever.
TEST_F(ConvertCommandTest, WritesAFilePerContactIntoTheFolderNamed) {
  const std::filesystem::path cards = FDir / "cards";
  const std::vector<std::string> args = {"convert", Contacts(), "-o", cards.string(), "--layout", "per-contact",
                                         "--pair", "LastName=Name", "--pair", "Email=Mail"};
  TCliOutcome run = RunXls2vcf(args);
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(run.Out, "File successfully saved.\n3 contacts written, 4 rows skipped as empty, 0 rows with problems.\n");
  EXPECT_EQ(run.Err, "");
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(cards)) names.insert(entry.path().filename().string());
  // Four entries: three contact files and the written-by-tabulon.json list.
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names.count("written-by-tabulon.json"), 1u);
  // names is a sorted set, so this is the smallest file name.
  const std::string first = *names.begin();
  // A file of the user's in a contact's place is left alone, and said so.
  std::filesystem::remove_all(cards);
  std::filesystem::create_directories(cards);
  File("cards/" + first, "mine");
  run = RunXls2vcf(args);
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_NE(run.Err.find("is a file this program did not write, so it is left alone"), std::string::npos) << run.Err;
  // The user's file keeps its content.
  EXPECT_EQ(test::Slurp(cards / first), "mine");
}

TEST_F(ConvertCommandTest, SplitsIntoFilesOfNContacts) {
  // Three contacts in groups of 2 give out-001.vcf holding 2 and out-002.vcf holding 1, named
  // after the stem of -o.
  const TCliOutcome run = Convert({"--split", "2", "--pair", "LastName=Name"});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  size_t contacts = 0;
  for (const char* name : {"out-001.vcf", "out-002.vcf"}) {
    const std::string card = test::Slurp(FDir / name);
    // Contacts are counted across both files.
    for (size_t at = 0; (at = card.find("BEGIN:VCARD", at)) != std::string::npos; ++at) ++contacts;
  }
  EXPECT_EQ(contacts, 3u);
  EXPECT_TRUE(std::filesystem::exists(FDir / "out-written-by-tabulon.json"));
  // With --split the single out.vcf is not written.
  EXPECT_FALSE(std::filesystem::exists(Out()));
}

// Options that can't be met are refused before anything is written: those
// CLI reads as a usage error (2), a column the sheet does not have once it
// is open (1).
TEST_F(ConvertCommandTest, RefusesLayoutAndUidColumnOptionsItCannotMeet) {
  struct TCase {
    std::vector<std::string> Args;
    int Exit;
    std::string Said;
  };
  // Split and layout problems are caught while reading the command line; a UID column can only be
  // checked against the open sheet.
  const std::vector<TCase> cases = {
      {{"--split", "0"}, 2, "--split"},
      {{"--split", "two"}, 2, "--split"},
      {{"--split", "2", "--layout", "per-contact"}, 2, "it takes no --layout"},
      {{"--split", "2", "--layout", "single"}, 2, "it takes no --layout"},
      {{"--layout", "folder"}, 2, "--layout"},
      {{"--uid-column", "Nope"}, 1, "--uid-column: "},
      {{"--uid-column", "99"}, 1, "--uid-column: The sheet has no column 99"},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> args = {"--pair", "LastName=Name"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const TCliOutcome run = Convert(args);
    EXPECT_EQ(run.Exit, c.Exit) << c.Said << run.Err;
    // Said is only a part of the message, so it is looked up as a substring.
    EXPECT_NE(run.Err.find(c.Said), std::string::npos) << run.Err;
    EXPECT_FALSE(std::filesystem::exists(Out())) << c.Said;
    // Neither the single file nor the first split file may exist.
    EXPECT_FALSE(std::filesystem::exists(FDir / "out-001.vcf")) << c.Said;
  }
}

// --uid-column names a column as --pair does; its keys give the UIDs.
TEST_F(ConvertCommandTest, TakesTheUidsFromTheColumnNamed) {
  // Runs a conversion with the Name pair plus more and returns the UIDs found in the card.
  const auto uids = [&](std::vector<std::string> more) {
    // more is a copy, so the pair can be put in front without touching the caller's vector.
    more.insert(more.begin(), {"--pair", "LastName=Name"});
    const TCliOutcome run = Convert(more);
    EXPECT_EQ(run.Exit, 0) << run.Err;
    std::vector<std::string> found;
    const std::string card = test::Slurp(Out());
    for (size_t at = 0; (at = card.find("\nUID:", at)) != std::string::npos; ++at)
      found.push_back(card.substr(at + 5, 36));
    return found;
  };
  const std::vector<std::string> plain = uids({});
  const std::vector<std::string> byMail = uids({"--uid-column", "Mail"});
  ASSERT_EQ(plain.size(), 3u);
  ASSERT_EQ(byMail.size(), 3u);
  // Keys from the Mail column give UIDs other than the default ones.
  EXPECT_NE(byMail, plain);
  // Column 4 is the Mail column, so naming it by number gives the same UIDs.
  EXPECT_EQ(uids({"--uid-column", "4"}), byMail);
}

}  // namespace
}  // namespace tabulon
