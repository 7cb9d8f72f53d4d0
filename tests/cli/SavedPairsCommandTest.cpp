// xls2vcf convert --header-row, --save-pairs and --pairs: title rows above
// the headers, a pairing saved and used again on a sheet whose columns
// moved, and every way a pairing or a header row is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// TempFolder.h first: RunXls2vcf.h declares tabulon::testing, which would
// hide ::testing from it.
#include "tests/support/TempFolder.h"
#include "tests/cli/RunXls2vcf.h"

namespace tabulon {
namespace {

using testing::RunXls2vcf;
using testing::TCliOutcome;

// Two title rows, then the headers and two contacts.
const char kTitled[] =
    "Members of the club\n"
    "exported 2024-03-01\n"
    "First Name,Last Name,Business Phone,Notes,Colour\n"
    "Ann,Lee,+33 1 44 55 66 77,likes tea,red\n"
    "Bob,Ray,+33 1 44 55 66 78,,blue\n";

// Fixture for runs of convert that always write to out.vcf in the temporary folder. Convert puts
// the caller's options after the sheet and the output path, and passes a 60-second limit, so a
// hung run exits with kTimedOut and fails the test instead of stalling it.
class SavedPairsCommandTest : public test::TempFolder {
 protected:
  std::string Path(const std::string& name) const { return (FDir / name).string(); }
  TCliOutcome Convert(const std::string& book, std::vector<std::string> args) {
    std::vector<std::string> all = {"convert", book, "-o", Path("out.vcf")};
    all.insert(all.end(), args.begin(), args.end());
    return RunXls2vcf(all, "C", 60);
  }
  // Counts the places where part occurs in text.
  static size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    // Each search starts one past the last hit, so overlapping matches count too: "aa" in "aaa"
    // gives 2. An empty part would keep matching one place further on, up to the end of the text.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

// With row 3 as the header row, only rows 4 and 5 (Ann and Bob) are contacts. Neither title row
// nor the header row may reach a card.
TEST_F(SavedPairsCommandTest, TheHeaderRowLeavesTheTitleRowsOut) {
  const std::string book = File("titled.csv", kTitled);
  TCliOutcome run = Convert(book, {"--header-row", "3", "--auto"});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  // Auto-pairing reports each pair on stderr, and keeps the column number as the sheet counts it.
  EXPECT_NE(run.Err.find("Paired column 3 \"Business Phone\" with Work Phone\n"), std::string::npos) << run.Err;
  std::string card = test::Slurp(Path("out.vcf"));
  EXPECT_EQ(Count(card, "BEGIN:VCARD"), 2u);
  EXPECT_NE(card.find("N:Lee;Ann;;;\r\n"), std::string::npos) << card;
  EXPECT_EQ(card.find("Members"), std::string::npos);
  EXPECT_EQ(card.find("First Name"), std::string::npos);

  // COLUMN as a header text is looked for in the header row too.
  run = Convert(book, {"--header-row", "3", "--pair", "Note=Colour", "--pair", "Given Name=First Name"});
  // A header text given to --pair is matched against row 3's cells, so "Colour" is column 5 and
  // Bob's "blue" is the note.
  ASSERT_EQ(run.Exit, 0) << run.Err;
  card = test::Slurp(Path("out.vcf"));
  EXPECT_NE(card.find("NOTE:blue\r\n"), std::string::npos) << card;

  // Row 1 is the default: the title is the one header.
  run = Convert(book, {"--pair", "Note=Members of the club"});
  // Without --header-row, row 1 is the header row and rows 2 to 5 are data. Row 3's "First Name"
  // then sits in the column headed "Members of the club" and becomes a note.
  ASSERT_EQ(run.Exit, 0) << run.Err;
  card = test::Slurp(Path("out.vcf"));
  EXPECT_NE(card.find("NOTE:First Name\r\n"), std::string::npos) << card;
}

TEST_F(SavedPairsCommandTest, ColumnsListsTheHeadersOfTheHeaderRow) {
  const std::string book = File("titled.csv", kTitled);
  TCliOutcome run = RunXls2vcf({"columns", book, "--header-row", "3"});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  // columns numbers the headers from 1, in sheet order.
  EXPECT_EQ(run.Out, "1 - First Name\n2 - Last Name\n3 - Business Phone\n4 - Notes\n5 - Colour\n");
  run = RunXls2vcf({"columns", book});
  EXPECT_EQ(run.Out, "1 - Members of the club\n");
  // kTitled has five rows, so row 6 is refused and the message gives the range.
  run = RunXls2vcf({"columns", book, "--header-row", "6"});
  EXPECT_NE(run.Exit, 0);
  EXPECT_NE(run.Err.find("The sheet has no row 6: its rows are 1 to 5."), std::string::npos) << run.Err;
  // Row 0 is refused before anything is listed, so stdout stays empty.
  run = RunXls2vcf({"columns", book, "--header-row", "0"});
  EXPECT_NE(run.Exit, 0);
  EXPECT_EQ(run.Out, "");
}

TEST_F(SavedPairsCommandTest, AHeaderRowThatIsNoRowOfTheSheetIsRefused) {
  const std::string book = File("titled.csv", kTitled);
  struct TCase {
    std::string Row;
    std::string Message;
  };
  // Only the over-range row 6 gets the leading line about the sheet. 99999999999 is reported as
  // 2147483647, the largest int. Zero, negatives and words fail a different check, with a message
  // prefixed by the option's name.
  const TCase cases[] = {
      {"6", "The header row is not a row of the sheet.\nThe sheet has no row 6: its rows are 1 to 5.\n"},
      {"1048577", "The sheet has no row 1048577: its rows are 1 to 5.\n"},
      {"99999999999", "The sheet has no row 2147483647: its rows are 1 to 5.\n"},
      {"0", "--header-row: the header row is counted from 1: 0 is not a row number\n"},
      {"-3", "--header-row: the header row is counted from 1: -3 is not a row number\n"},
      {"two", "--header-row: the header row is counted from 1: two is not a row number\n"},
  };
  for (const TCase& c : cases) {
    const TCliOutcome run = Convert(book, {"--header-row", c.Row, "--auto"});
    // A refused header row prints nothing on stdout.
    EXPECT_NE(run.Exit, 0) << c.Row;
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << c.Row << ": " << run.Err;
    EXPECT_EQ(run.Out, "") << c.Row;
  }
}

// The saved file records the header row, the version and each pair's column number and header
// text. The --pair given by hand comes first, then the auto-paired columns in column order. Notes
// (column 4) is not saved, since Note is already paired with Colour.
TEST_F(SavedPairsCommandTest, SavedPairsPairASheetWhoseColumnsMoved) {
  const std::string book = File("titled.csv", kTitled);
  const std::string pairs = Path("pairs.json");
  TCliOutcome run = Convert(book, {"--header-row", "3", "--vcard", "4.0", "--auto", "--pair", "Note=Colour",
                                   "--save-pairs", pairs});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(test::Slurp(pairs),
            "{\"format\": 1, \"version\": \"4.0\", \"headerRow\": 3, \"pairs\": [\n"
            "  {\"id\": \"note\", \"field\": \"Note\", \"column\": 5, \"header\": \"Colour\"},\n"
            "  {\"id\": \"given_name\", \"field\": \"Given Name\", \"column\": 1, \"header\": \"First Name\"},\n"
            "  {\"id\": \"family_name\", \"field\": \"Family Name\", \"column\": 2, \"header\": \"Last Name\"},\n"
            "  {\"id\": \"work_phone\", \"field\": \"Work Phone\", \"column\": 3, \"header\": \"Business Phone\"}\n"
            "]}\n");

  // Next month: the columns in another order, Last Name gone.
  const std::string moved = File("moved.csv",
                                 "Members of the club\n"
                                 "exported 2024-04-01\n"
                                 "Colour,Business Phone,First Name,Notes\n"
                                 "green,+33 2 00,Cy,tea\n");
  // No --header-row is given, so row 3 comes from the file. Each pair is found again by its
  // header: Colour is now column 1, Business Phone column 2 and First Name column 3. Last Name is
  // gone, so Family Name is left and the run still succeeds.
  run = Convert(moved, {"--pairs", pairs});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_NE(run.Err.find("Left Family Name: no column has the header \"Last Name\" now\n"), std::string::npos)
      << run.Err;
  std::string card = test::Slurp(Path("out.vcf"));
  EXPECT_NE(card.find("VERSION:4.0\r\n"), std::string::npos) << card;  // the file's version
  EXPECT_NE(card.find("NOTE:green\r\n"), std::string::npos) << card;
  // With Family Name unpaired, the family part of N is empty.
  EXPECT_NE(card.find("N:;Cy;;;\r\n"), std::string::npos) << card;
  // Only the value is checked, so the phone line's parameters are not pinned here.
  EXPECT_NE(card.find(":+33 2 00\r\n"), std::string::npos) << card;

  // --pair wins over the saved pair of the same value, --vcard over the
  // file's version.
  run = Convert(moved, {"--pairs", pairs, "--pair", "Note=Notes", "--vcard", "3.0"});
  // --pair Note=Notes takes the Note value, so the saved Colour pair is the one left. --vcard 3.0
  // replaces the file's 4.0.
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_NE(run.Err.find("Left column 1 \"Colour\": Note or a field filling the same value is paired already\n"),
            std::string::npos)
      << run.Err;
  card = test::Slurp(Path("out.vcf"));
  EXPECT_NE(card.find("VERSION:3.0\r\n"), std::string::npos);
  EXPECT_NE(card.find("NOTE:tea\r\n"), std::string::npos) << card;
}

// The date order chosen for a sheet goes with its pairing: next month's
// sheet reads "03/05/1975" as it was read then, unless told otherwise.
TEST_F(SavedPairsCommandTest, TheDateOrderIsSavedAndUsedAgain) {
  // 03/05/1975 reads either way: under DMY it is 3 May, under MDY 5 March.
  const std::string book = File("born.csv", "First Name,Birthday\nAnn,03/05/1975\n");
  const std::string pairs = Path("pairs.json");
  TCliOutcome run = Convert(book, {"--auto", "--date-order", "dmy", "--save-pairs", pairs});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  // The order was given as "dmy" and is saved as "DMY", between headerRow and pairs.
  EXPECT_NE(test::Slurp(pairs).find("\"headerRow\": 1, \"dateOrder\": \"DMY\", \"pairs\""), std::string::npos)
      << test::Slurp(pairs);

  struct TCase {
    std::vector<std::string> Args;
    std::string Birthday;
  };
  // Worked cases: the saved DMY gives 19750503, and --date-order MDY overrides it to give
  // 19750305.
  const TCase cases[] = {
      {{"--pairs", pairs}, "BDAY:19750503\r\n"},
      {{"--pairs", pairs, "--date-order", "MDY"}, "BDAY:19750305\r\n"},
  };
  for (const TCase& c : cases) {
    run = Convert(book, c.Args);
    ASSERT_EQ(run.Exit, 0) << run.Err;
    // The argument count (2 or 4) tells the two cases apart in a failure.
    EXPECT_NE(test::Slurp(Path("out.vcf")).find(c.Birthday), std::string::npos) << c.Args.size();
  }
}

// Each unreadable pairing stops the run before out.vcf is made, with a message saying what is
// wrong.
TEST_F(SavedPairsCommandTest, APairingThatCannotBeReadStopsTheRunAndSaysWhy) {
  const std::string book = File("titled.csv", kTitled);
  struct TCase {
    std::string Name;
    std::string Content;
    std::string Message;
  };
  // notjson is cut off mid-object. huge is 2 MiB of spaces, over the 1024 KB limit. twice names
  // one value by id and by label. row asks for header row 40 of a five-row sheet.
  const TCase cases[] = {
      {"notjson.json", "{\"format\": 1,", "was not loaded: it is not JSON: "},
      {"format.json", R"({"format": 3, "pairs": []})", "its format 3 is not one this program reads"},
      {"id.json", R"({"format": 1, "pairs": [{"id": "shoe_size", "column": 1}]})",
       "pair 1: no field has the id \"shoe_size\""},
      {"label.json", R"({"format": 1, "pairs": [{"field": "Shoe Size", "column": 1}]})",
       "pair 1: no field is called \"Shoe Size\""},
      {"twice.json",
       R"({"format": 1, "pairs": [{"id": "organization", "column": 1}, {"field": "Company", "column": 2}]})",
       "pairs 1 and 2 fill one value (Organization, Company), which takes one column"},
      {"huge.json", std::string(2 * 1024 * 1024, ' '), "it is larger than 1024 KB"},
      {"row.json", R"({"format": 1, "headerRow": 40, "pairs": []})", "The sheet has no row 40: its rows are 1 to 5."},
  };
  for (const TCase& c : cases) {
    const TCliOutcome run = Convert(book, {"--pairs", File(c.Name, c.Content)});
    EXPECT_NE(run.Exit, 0) << c.Name;
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << c.Name << ": " << run.Err;
    EXPECT_FALSE(std::filesystem::exists(Path("out.vcf"))) << c.Name;
  }
  // A pairs file that does not exist gets its own message naming the path.
  const TCliOutcome missing = Convert(book, {"--pairs", Path("none.json")});
  EXPECT_NE(missing.Exit, 0);
  EXPECT_NE(missing.Err.find("The pairs file \"" + Path("none.json") + "\" could not be opened."), std::string::npos)
      << missing.Err;
}

// The pairs file is written only after the cards, so a failed conversion leaves any earlier
// pairing as it was.
TEST_F(SavedPairsCommandTest, PairsAreSavedOnlyOnceTheCardsAreWritten) {
  const std::string book = File("titled.csv", kTitled);
  const std::string pairs = File("pairs.json", "kept as it was");
  // No file written (the header row is the last, no row is a contact):
  // the old pairing stays.
  TCliOutcome run = Convert(book, {"--header-row", "5", "--pair", "Note=Bob", "--save-pairs", pairs});
  // Header row 5 is the sheet's last row, so no row is a contact and the run fails.
  EXPECT_NE(run.Err.find("The sheet has no data row below its header row, row 5."), std::string::npos) << run.Err;
  EXPECT_NE(run.Exit, 0);
  EXPECT_EQ(test::Slurp(pairs), "kept as it was");
  // A folder that is not there: the cards are written, the pairs are not,
  // and the run says so.
  run = Convert(book, {"--header-row", "3", "--auto", "--save-pairs", Path("no/such/pairs.json")});
  // Here the cards are written, but saving the pairs fails. The run still exits non-zero and names
  // the path it could not write.
  EXPECT_NE(run.Exit, 0);
  EXPECT_NE(run.Err.find("no/such/pairs.json"), std::string::npos) << run.Err;
}

// In this sheet the "Phone 1 - Label" column holds the type of the "Phone 1 - Value" column.
// --auto pairs the value and saves the type column's number and header beside it.
TEST_F(SavedPairsCommandTest, TypeColumnsAreSavedAndFoundAgainByTheirHeader) {
  const std::string google = File("google.csv",
                                  "First Name,Phone 1 - Label,Phone 1 - Value\n"
                                  "Ann,Mobile,+33 6 12\n");
  TCliOutcome run = Convert(google, {"--auto", "--save-pairs", Path("p.json")});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  const std::string saved = test::Slurp(Path("p.json"));
  EXPECT_NE(saved.find("\"column\": 3, \"header\": \"Phone 1 - Value\", \"typeColumn\": 2, \"typeHeader\": "
                       "\"Phone 1 - Label\"}"),
            std::string::npos)
      << saved;

  // Columns moved: the type column is found by its header, not its number.
  const std::string moved = File("moved.csv",
                                 "Phone 1 - Value,First Name,Notes,Phone 1 - Label\n"
                                 "+33 1 44,Bob,x,Work\n");
  // In moved.csv the label column is now column 4, holding "Work", so the phone becomes
  // WORK,VOICE.
  run = Convert(moved, {"--pairs", Path("p.json")});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  std::string card = test::Slurp(Path("out.vcf"));
  EXPECT_NE(card.find("TEL;TYPE=WORK,VOICE:+33 1 44\r\n"), std::string::npos) << card;

  // Its header gone, the type column is left and said so; the pair is made.
  const std::string renamed = File("renamed.csv",
                                   "Phone 1 - Value,First Name,Phone 1 - Type\n"
                                   "+33 1 44,Bob,Work\n");
  // No column is headed "Phone 1 - Label" any more. The type column is left with a message, and
  // the phone is written with VOICE alone.
  run = Convert(renamed, {"--pairs", Path("p.json")});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_NE(run.Err.find("Left the type column of Other Phone: no column has the header \"Phone 1 - Label\" now\n"),
            std::string::npos)
      << run.Err;
  card = test::Slurp(Path("out.vcf"));
  EXPECT_NE(card.find("TEL;TYPE=VOICE:+33 1 44\r\n"), std::string::npos) << card;

  // --pair-type is saved too, and a pairing saved by hand with only the
  // type's column number is found by it.
  run = Convert(google, {"--pair", "Other Phone=3", "--pair-type", "3=2", "--save-pairs", Path("q.json")});
  // --pair-type 3=2 takes column 3's type from column 2, and is saved as typeColumn 2.
  ASSERT_EQ(run.Exit, 0) << run.Err;
  EXPECT_NE(test::Slurp(Path("q.json")).find("\"typeColumn\": 2"), std::string::npos);
  File("r.json", "{\"format\": 1, \"pairs\": [{\"field\": \"Other Phone\", \"header\": \"Phone 1 - Value\", "
                 "\"typeColumn\": 4}]}");
  // r.json has the value's header but only the type's column number. In moved.csv column 4 is the
  // label column with "Work", so the result matches the header-found case.
  run = Convert(moved, {"--pairs", Path("r.json")});
  ASSERT_EQ(run.Exit, 0) << run.Err;
  card = test::Slurp(Path("out.vcf"));
  EXPECT_NE(card.find("TEL;TYPE=WORK,VOICE:+33 1 44\r\n"), std::string::npos) << card;
}

}  // namespace
}  // namespace tabulon
