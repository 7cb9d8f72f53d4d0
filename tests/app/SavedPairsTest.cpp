// Saved pairings: the JSON they are kept in, what a hostile file gets, and
// how a saved pair finds its column again in a sheet whose columns moved.
#include "app/SavedPairs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/FieldPairs.h"
#include "platform/LocaleSettings.h"
#include "platform/TextEncoding.h"
#include "tests/support/TempFolder.h"

namespace tabulon {
namespace {

// Runs ParseSavedPairing on `json` and gives back the message of the std::runtime_error it throws,
// or an empty string when the text was accepted, so a test can look for a part of the message.
// Exceptions of other types are not caught and fail the test.
std::string ErrorOf(const std::string& json) {
  try {
    ParseSavedPairing(json);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

// Wraps a fragment of pair objects in a header that is valid on its own (format 1, version "3.0",
// header row 1), so each case fails only on its pairs. For example, Pairs("3") gives a list whose
// first pair is the number 3.
std::string Pairs(const std::string& pairs) {
  return R"({"format": 1, "version": "3.0", "headerRow": 1, "pairs": [)" + pairs + "]}";
}

// One file mixes every way a pair may be written: id and label, label alone, header with no
// column, an unknown key, and id with column only. It is then written out and read back.
TEST(SavedPairingTest, ReadsTheShapeItWrites) {
  const TSavedPairing read = ParseSavedPairing(
      R"({"format": 1, "version": "4.0", "headerRow": 3, "pairs": [
           {"id": "work_phone", "field": "Work Phone", "column": 3, "header": "Business Phone"},
           {"field": "LastName", "column": 1},
           {"id": "home_email", "header": " E-mail ", "typeColumn": 9, "typeHeader": "E-mail Type"},
           {"id": "note", "header": "Notes", "futureKey": [1, 2]},
           {"id": "photo", "column": 5}]})");
  EXPECT_EQ(read.VersionItem, 2);
  EXPECT_EQ(read.HeaderRow, 3);
  ASSERT_EQ(read.Pairs.size(), 5u);
  // The fifth pair names only an id, yet its Field carries the label "Photo". The field is found
  // in the field table, not built from the file.
  EXPECT_EQ(read.Pairs[4].Field->Label, u"Photo");
  EXPECT_EQ(read.Pairs[0].Field->Id, "work_phone");
  EXPECT_EQ(read.Pairs[0].Column, 3);
  EXPECT_EQ(read.Pairs[0].Header, u"Business Phone");
  // The second pair names its field by label alone ("LastName"). It has no header, so Header stays
  // empty.
  EXPECT_EQ(read.Pairs[1].Field->Label, u"LastName");
  EXPECT_EQ(read.Pairs[1].Header, u"");
  // The third pair has a header and a type column but no "column", so Column is 0. The unknown
  // "futureKey" on the fourth pair does not stop the parse.
  EXPECT_EQ(read.Pairs[2].Column, 0);
  EXPECT_EQ(read.Pairs[2].TypeColumn, 9);
  EXPECT_EQ(read.Pairs[2].TypeHeader, u"E-mail Type");

  // The written text starts with a first line holding the top keys up to the opening of the pair
  // list. Each pair is written with its keys in the order id, field, column, header, and then
  // typeColumn and typeHeader.
  const std::string text = SavedPairingText(read);
  EXPECT_EQ(text.substr(0, text.find('\n')), R"({"format": 1, "version": "4.0", "headerRow": 3, "pairs": [)");
  EXPECT_NE(text.find(R"({"id": "work_phone", "field": "Work Phone", "column": 3, "header": "Business Phone"})"),
            std::string::npos);
  EXPECT_NE(text.find(R"("typeColumn": 9, "typeHeader": "E-mail Type")"), std::string::npos);
  const TSavedPairing again = ParseSavedPairing(text);
  ASSERT_EQ(again.Pairs.size(), read.Pairs.size());
  for (size_t i = 0; i < read.Pairs.size(); ++i) {
    // Field is compared as a pointer, so both parses must resolve to the same entry of the field
    // table.
    EXPECT_EQ(again.Pairs[i].Field, read.Pairs[i].Field);
    EXPECT_EQ(again.Pairs[i].Column, read.Pairs[i].Column);
    EXPECT_EQ(again.Pairs[i].Header, read.Pairs[i].Header);
    EXPECT_EQ(again.Pairs[i].TypeColumn, read.Pairs[i].TypeColumn);
  }
  // The date order is written only when known, and read back.
  EXPECT_EQ(read.DateOrder, TDateOrder::None);
  // The pairing just read has no date order. Giving it MDY must add "dateOrder" between
  // "headerRow" and "pairs" and survive a parse.
  TSavedPairing dated = read;
  dated.DateOrder = TDateOrder::MDY;
  const std::string datedText = SavedPairingText(dated);
  EXPECT_EQ(datedText.substr(0, datedText.find('\n')),
            R"({"format": 1, "version": "4.0", "headerRow": 3, "dateOrder": "MDY", "pairs": [)");
  EXPECT_EQ(ParseSavedPairing(datedText).DateOrder, TDateOrder::MDY);
  // Headers of any script, quotes and line breaks survive.
  TSavedPairing odd;
  // A default-constructed pairing holding one pair whose header has quotes, CR LF, an accented
  // letter and a CJK character. The writer must escape these so that the parse returns the same
  // UTF-16 text.
  odd.Pairs.push_back({FindFieldById("note"), 2, u"Bemerkung \"1\"\r\n\u00e9\u4e2d"});
  EXPECT_EQ(ParseSavedPairing(SavedPairingText(odd)).Pairs.at(0).Header, u"Bemerkung \"1\"\r\n\u00e9\u4e2d");
}

TEST(SavedPairingTest, RefusesWhatIsNoPairingWithAMessageSayingWhere) {
  struct TCase {
    std::string Json;
    std::string Message;  // a part of it
  };
  // Each case is a malformed input and a part of the message it must raise. A format given as a
  // string is refused. Labels are matched case-sensitively ("lastname"). A header of spaces counts
  // as no column. A number beyond 64 bits reports the range, not an overflow. Two pairs on Note,
  // or on Company and Organization, are refused. So are two pairs naming one column with one
  // header. Deep nesting and a text one byte over kSavedPairingMaxBytes are refused too.
  const TCase cases[] = {
      {"", "not JSON"},
      {"{\"format\": 1, ", "not JSON"},
      {"[1, 2]", "no object at its top"},
      {R"({"pairs": []})", "no \"format\""},
      {R"({"format": 2, "pairs": []})", "format 2 is not one this program reads"},
      {R"({"format": "1", "pairs": []})", "format \"1\" is not one"},
      {R"({"format": 1})", "no list of \"pairs\""},
      {R"({"format": 1, "pairs": {}})", "no list of \"pairs\""},
      {R"({"format": 1, "version": "5.0", "pairs": []})", "version \"5.0\" is not 2.1, 3.0 or 4.0"},
      {R"({"format": 1, "headerRow": 0, "pairs": []})", "\"headerRow\" is 0, not between 1 and 1048576"},
      {R"({"format": 1, "headerRow": -4, "pairs": []})", "is -4, not between"},
      {R"({"format": 1, "headerRow": 2.5, "pairs": []})", "\"headerRow\" is not a whole number"},
      {R"({"format": 1, "headerRow": 18446744073709551615, "pairs": []})", "not between 1 and 1048576"},
      {R"({"format": 1, "dateOrder": "DDMMYY", "pairs": []})", "\"dateOrder\" \"DDMMYY\" is not \"DMY\""},
      {R"({"format": 1, "dateOrder": 1, "pairs": []})", "\"dateOrder\" 1 is not"},
      {Pairs("3"), "pair 1 is not an object"},
      {Pairs(R"({"column": 1})"), "pair 1 names no field"},
      {Pairs(R"({"id": "shoe_size", "column": 1})"), "pair 1: no field has the id \"shoe_size\""},
      {Pairs(R"({"field": "Shoe Size", "column": 1})"), "pair 1: no field is called \"Shoe Size\""},
      {Pairs(R"({"field": "lastname", "column": 1})"), "no field is called \"lastname\""},
      {Pairs(R"({"id": "note", "field": "Website", "column": 1})"), "are two fields"},
      {Pairs(R"({"id": "note"})"), "pair 1 names no column"},
      {Pairs(R"({"id": "note", "header": "  "})"), "pair 1 names no column"},
      {Pairs(R"({"id": "note", "column": 0})"), "\"column\" is 0, not between 1 and 16384"},
      {Pairs(R"({"id": "note", "column": 16385})"), "is 16385, not between 1 and 16384"},
      {Pairs(R"({"id": "note", "column": "3"})"), "\"column\" is not a whole number"},
      {Pairs(R"({"id": "note", "header": 3})"), "\"header\" is not a text"},
      {Pairs(R"({"id": "note", "column": 1, "typeColumn": -1})"), "\"typeColumn\" is -1"},
      {Pairs(R"({"id": "note", "column": 1}, {"id": "note", "column": 2})"),
       "pairs 1 and 2 both pair Note, which takes one column"},
      {Pairs(R"({"field": "Company", "column": 1}, {"id": "work_phone", "column": 3}, {"field": "Organization", "column": 2})"),
       "pairs 1 and 3 fill one value (Company, Organization)"},
      {Pairs(R"({"id": "work_phone", "column": 4, "header": "Tel"}, {"id": "home_phone", "column": 4, "header": "Tel"})"),
       "pairs 1 and 2 name the same column"},
      {std::string(100, '[') + std::string(100, ']'), "nest too deep"},
      {std::string(kSavedPairingMaxBytes + 1, ' '), "larger than 1024 KB"},
  };
  // On failure, prints the first 120 characters of the input next to the message actually raised.
  for (const TCase& c : cases) {
    const std::string error = ErrorOf(c.Json);
    EXPECT_NE(error.find(c.Message), std::string::npos) << c.Json.substr(0, 120) << "\n  gave: " << error;
  }
  // Lists may take several columns, by header or by number.
  EXPECT_EQ(ErrorOf(Pairs(R"({"id": "work_phone", "column": 4}, {"id": "work_phone", "column": 5})")), "");
}

// Builds 16384 pairs, all on the list field "website", on columns 1 to 16384. This is the most a
// sheet can hold, and it is accepted. A 16385th pair is refused with the count message, although
// it also repeats column 1.
TEST(SavedPairingTest, TakesAPairForEveryColumnASheetMayHaveAndNoMore) {
  std::string pairs;
  for (int c = 1; c <= 16384; ++c)
    pairs += (c > 1 ? "," : "") + std::string(R"({"id":"website","column":)") + std::to_string(c) + "}";
  const TSavedPairing all = ParseSavedPairing(Pairs(pairs));
  EXPECT_EQ(all.Pairs.size(), 16384u);
  EXPECT_EQ(all.Pairs.back().Column, 16384);
  EXPECT_EQ(ErrorOf(Pairs(pairs + R"(,{"id":"website","column":1})")),
            "it has 16385 pairs, more than the 16384 columns a sheet may have");
}

// The TempFolder base gives FDir, a scratch folder, and File(), which writes a file there and
// returns its path.
class SavedPairingFileTest : public test::TempFolder {};

// Saves a pairing with VersionItem 0 and header row 2, loads it back, and then checks the messages
// LoadSavedPairing wraps around the file's path.
TEST_F(SavedPairingFileTest, LoadsWhatItSavesAndNamesTheFileOfAnError) {
  TSavedPairing pairing;
  pairing.VersionItem = 0;
  pairing.HeaderRow = 2;
  pairing.Pairs.push_back({FindFieldById("work_phone"), 3, u"Business Phone"});
  const std::string path = (FDir / "pairs.json").string();
  SaveSavedPairing(path, pairing);
  const TSavedPairing back = LoadSavedPairing(path);
  EXPECT_EQ(back.VersionItem, 0);
  EXPECT_EQ(back.HeaderRow, 2);
  ASSERT_EQ(back.Pairs.size(), 1u);
  EXPECT_EQ(back.Pairs[0].Header, u"Business Phone");

  // Like ErrorOf, but through LoadSavedPairing, whose messages name the file.
  const auto errorOf = [](const std::string& file) {
    try {
      LoadSavedPairing(file);
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  // A file that does not exist and a path that is a folder each get their own sentence. A parse
  // error is wrapped as "was not loaded: its ...".
  EXPECT_EQ(errorOf((FDir / "none.json").string()),
            "The pairs file \"" + (FDir / "none.json").string() + "\" could not be opened.");
  EXPECT_EQ(errorOf(FDir.string()), "The pairs file \"" + FDir.string() + "\" is a folder.");
  const std::string bad = File("bad.json", R"({"format": 7, "pairs": []})");
  EXPECT_EQ(errorOf(bad), "The pairs file \"" + bad +
                              "\" was not loaded: its format 7 is not one this program reads (it reads format 1).");
  // A huge file is read no further than the cap.
  const std::string huge = File("huge.json", std::string(3 * kSavedPairingMaxBytes, ' '));
  // A file three times the cap is refused with the same size message as an over-long text.
  EXPECT_NE(errorOf(huge).find("larger than 1024 KB"), std::string::npos);

  // Where it can't be written, the old file stays as it was.
  const std::string before = test::Slurp(path);
  // A folder is created so that a save can be aimed at a path that is a directory.
  std::filesystem::create_directory(FDir / "pairs.json.d");
  // One save goes into a folder that does not exist and one onto a directory. Both must throw and
  // leave the pairs.json saved above byte for byte as it was.
  EXPECT_ANY_THROW(SaveSavedPairing((FDir / "missing" / "pairs.json").string(), pairing));
  EXPECT_ANY_THROW(SaveSavedPairing((FDir / "pairs.json.d").string(), pairing));
  EXPECT_EQ(test::Slurp(path), before);
}

// A sheet of header texts in grid row `headerRow`.
std::unique_ptr<TCellGrid> Headed(const std::vector<std::u16string>& headers, int32_t headerRow = 1) {
  // The grid gets one column more than there are headers and headerRow + 2 rows. Headers go into
  // columns 1 to n of that row. For example, {"Name", "Notes"} with row 3 gives 3 columns, 5 rows,
  // and "Notes" at column 2, row 3.
  auto grid = std::make_unique<TCellGrid>(UsEnglishLocaleSettings());
  grid->SetColCount(static_cast<int32_t>(headers.size()) + 1);
  grid->SetRowCount(headerRow + 2);
  for (size_t i = 0; i < headers.size(); ++i) grid->SetCells(static_cast<int32_t>(i + 1), headerRow, headers[i]);
  return grid;
}

// Saved pairs are sought first by header text and then, lacking a header, by saved column. Pairs
// that cannot be placed are left out with a line saying why.
TEST(MatchSavedPairingTest, FindsHeadersWhereTheyMovedAndLeavesThoseGone) {
  TSavedPairing saved = ParseSavedPairing(Pairs(
      R"({"id": "given_name", "column": 1, "header": "First Name"},
         {"id": "work_phone", "column": 2, "header": "Business Phone"},
         {"id": "home_email", "column": 3, "header": "E-mail Address"},
         {"id": "note", "column": 4, "header": "Notes"},
         {"id": "mobile_phone", "column": 1, "header": "Mobile"},
         {"id": "organization", "column": 6},
         {"id": "department", "column": 9},
         {"id": "job_title", "column": 7})"));
  // First Name moved to 4; Business Phone's header is cased and spelt
  // otherwise; Notes is gone (Note is no other column's); Mobile is in two
  // columns, neither the saved one; column 6 keeps its header, column 7
  // has none, there is no column 9.
  const auto owned = Headed({u"Nickname", u" business-phone ", u"E-mail Address", u"First Name", u"Mobile",
                                 u"Company", u"", u"Mobile"});
  const TCellGrid& grid = *owned;
  // The header row is passed in, here row 1, where Headed put the headers.
  const TPairingMatch match = MatchSavedPairing(saved, grid, 1);
  std::vector<std::pair<int32_t, std::string>> made;
  for (const TMatchedPair& pair : match.Pairs) made.emplace_back(pair.Column, std::string(pair.Field->Id));
  // Matched pairs keep the saved order. " business-phone " still matches "Business Phone" despite
  // case, spaces and hyphen. Organization keeps column 6 because it saved no header.
  EXPECT_EQ(made, (std::vector<std::pair<int32_t, std::string>>{
                      {4, "given_name"}, {2, "work_phone"}, {3, "home_email"}, {6, "organization"}}));
  // One line per pair left, in saved order. A header that is now missing, a header found in two
  // columns, a column past the sheet's end and a column with an empty header each have their own
  // wording.
  EXPECT_EQ(match.Lines, (std::vector<std::u16string>{
                             u"Left Note: no column has the header \"Notes\" now",
                             u"Left Mobile Phone: 2 columns have the header \"Mobile\"",
                             u"Left Department: the sheet has no column 9",
                             u"Left Job Title: column 7 has no header"}));

  // The saved column settles a header that two columns carry.
  saved = ParseSavedPairing(Pairs(R"({"id": "mobile_phone", "column": 8, "header": "Mobile"})"));
  // "Mobile" is in columns 5 and 8. The saved column 8 chooses between them.
  ASSERT_EQ(MatchSavedPairing(saved, grid, 1).Pairs.size(), 1u);
  EXPECT_EQ(MatchSavedPairing(saved, grid, 1).Pairs[0].Column, 8);
}

// Headers sit in row 3 of the grid. Matching against row 1 finds nothing, row 3 finds "Notes" at
// column 2, and row 40 yields one explanatory line.
TEST(MatchSavedPairingTest, ReadsHeadersInTheHeaderRowOnly) {
  const TSavedPairing saved = ParseSavedPairing(Pairs(R"({"id": "note", "header": "Notes"})"));
  const auto owned = Headed({u"Title", u"Notes"}, 3);
  const TCellGrid& grid = *owned;
  EXPECT_TRUE(MatchSavedPairing(saved, grid, 1).Pairs.empty());
  ASSERT_EQ(MatchSavedPairing(saved, grid, 3).Pairs.size(), 1u);
  EXPECT_EQ(MatchSavedPairing(saved, grid, 3).Pairs[0].Column, 2);
  // A header row past the sheet's end finds nothing, and says so.
  EXPECT_EQ(MatchSavedPairing(saved, grid, 40).Lines.size(), 1u);
}

// Every saved header must be in the saved header row. A header differing only in surrounding
// spaces fits, but a case difference does not, unlike in matching. A pairing with no headers fits
// no sheet.
TEST(MatchSavedPairingTest, ASheetFitsWhenEverySavedHeaderIsThereAsSaved) {
  const TSavedPairing saved =
      ParseSavedPairing(Pairs(R"({"id": "note", "header": "Notes"}, {"id": "website", "column": 5})"));
  EXPECT_TRUE(SheetFitsPairing(saved, *Headed({u"Name", u" Notes"})));
  EXPECT_FALSE(SheetFitsPairing(saved, *Headed({u"Name", u"notes"})));
  EXPECT_FALSE(SheetFitsPairing(saved, *Headed({u"Name"})));
  // Headers in another row than the saved one: not the same kind of sheet.
  EXPECT_FALSE(SheetFitsPairing(saved, *Headed({u"Name", u"Notes"}, 2)));
  // Nothing to recognise a sheet by.
  EXPECT_FALSE(SheetFitsPairing(ParseSavedPairing(Pairs(R"({"id": "website", "column": 1})")), *Headed({u"Web"})));
}

// PairingOf turns the column texts "2" and "1" into numbers, reads each column's header from row 2
// of the grid, and carries over the header row and date order. Pairs stay in the order they were
// added.
TEST(MatchSavedPairingTest, PairingOfPairsNamesEachColumnByNumberAndHeader) {
  TFieldPairs pairs(11);
  pairs.SetHeaderRow(2);
  pairs.SetDateOrder(TDateOrder::DMY);
  pairs.Add(u"Work Phone", u"2");
  pairs.Add(u"LastName", u"1");
  const auto owned = Headed({u"Name", u"Tel"}, 2);
  const TCellGrid& grid = *owned;
  const TSavedPairing pairing = PairingOf(pairs, grid, 2);
  EXPECT_EQ(pairing.HeaderRow, 2);
  EXPECT_EQ(pairing.VersionItem, 2);
  EXPECT_EQ(pairing.DateOrder, TDateOrder::DMY);
  ASSERT_EQ(pairing.Pairs.size(), 2u);
  EXPECT_EQ(pairing.Pairs[0].Field->Id, "work_phone");
  EXPECT_EQ(pairing.Pairs[0].Header, u"Tel");
  EXPECT_EQ(pairing.Pairs[1].Column, 1);
  EXPECT_EQ(pairing.Pairs[1].Header, u"Name");
}

}  // namespace
}  // namespace tabulon
