// What an export finds in its rows and the report it makes of them: each
// kind of problem with its row, column and field; duplicates across rows
// and blocks; phones written in international form with the UID made of
// the cells as the sheet shows them; the JSON report's exact text.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "app/ContactExport.h"
#include "app/ExportProblems.h"
#include "platform/LocaleSettings.h"
#include "platform/TextEncoding.h"
#include "tests/support/TempFolder.h"
#include "vcard/Card.h"
#include "vcard/CardFileWriter.h"

namespace tabulon {
namespace {

std::string Utf8(std::u16string_view text) { return ToUtf8(text); }

class ExportProblemsTest : public test::TempFolder {
 protected:
  // A sheet with a header at row 1 and one column per field, in order;
  // `rows`: the cells of each data row from row 2.
  void MakeSheet(const std::vector<std::u16string>& fields, const std::vector<std::vector<std::u16string>>& rows) {
    FGrid.SetColCount(static_cast<int32_t>(fields.size()) + 1);
    FGrid.SetRowCount(static_cast<int32_t>(rows.size()) + 2);
    FPairs = TFieldPairs(64);
    for (size_t c = 0; c < fields.size(); ++c) {
      const auto col = static_cast<int32_t>(c + 1);
      FGrid.SetCells(col, 1, fields[c]);
      FPairs.Add(fields[c], FromUtf8(std::to_string(col)));
    }
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t c = 0; c < rows[r].size(); ++c)
        FGrid.SetCells(static_cast<int32_t>(c + 1), static_cast<int32_t>(r + 2), rows[r][c]);
    }
  }

  // Exports the sheet; the file's text in `card` when given.
  TExportFindings Export(const TExportSettings& settings = {}, std::string* card = nullptr) {
    TExportFindings findings;
    const std::string path = (FDir / "out.vcf").string();
    TvCardFileWriter out(FCard, path);
    WriteRowContacts(FGrid, FPairs, nullptr, out, {}, settings, &findings);
    out.Commit();
    if (card) *card = test::Slurp(path);
    return findings;
  }

  TCellGrid FGrid{UsEnglishLocaleSettings()};
  TFieldPairs FPairs{64};
  TvCard FCard;
};

TExportSettings Region(std::string region) {
  TExportSettings settings;
  settings.PhoneRegion = std::move(region);
  return settings;
}

// What a test expects of one problem.
struct TExpected {
  int32_t Row;
  int32_t Column;
  std::u16string Field;
  std::u16string Text;
  TRowProblemKind Kind;
};

void ExpectProblems(const std::vector<TRowProblem>& got, const std::vector<TExpected>& expected) {
  ASSERT_EQ(got.size(), expected.size()) << Utf8(ProblemLines(got, 100));
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(Utf8(ProblemLine(got[i])));
    EXPECT_EQ(got[i].Row, expected[i].Row);
    EXPECT_EQ(got[i].Column, expected[i].Column);
    EXPECT_EQ(Utf8(got[i].Field), Utf8(expected[i].Field));
    EXPECT_EQ(Utf8(got[i].Text), Utf8(expected[i].Text));
    EXPECT_EQ(got[i].Kind, expected[i].Kind);
    EXPECT_FALSE(got[i].Problem.empty());
  }
}

TEST_F(ExportProblemsTest, EachKindIsFoundWithItsRowColumnAndField) {
  MakeSheet({u"Given Name", u"Organization", u"Work Email", u"Mobile Phone", u"Birthday"},
            {
                {u"Ann", u"", u"ann@acme.example", u"06 12 34 56 78", u"1975-03-05"},  // 2: fine
                {u"", u"", u"nobody@acme.example", u"", u""},                          // 3: no name
                {u"", u"Acme", u"", u"", u""},                                        // 4: an organisation is a name
                {u"Bob", u"", u"bob at acme", u"", u""},                              // 5
                {u"Cy", u"", u"", u"06 12", u""},                                     // 6
                {u"Di", u"", u"", u"", u"the day after"},                            // 7
                {u"Ed\u0007", u"", u"a@b.example ::: not-mail", u"", u""},            // 8
                {u"", u"", u"x@y", u"12345678901234567890", u"31/02/1990"},           // 9
            });
  const TExportFindings findings = Export(Region("FR"));
  ExpectProblems(findings.Problems, {
                                        {3, 0, u"", u"", TRowProblemKind::NoName},
                                        {5, 3, u"Work Email", u"bob at acme", TRowProblemKind::Email},
                                        {6, 4, u"Mobile Phone", u"06 12", TRowProblemKind::Phone},
                                        {7, 5, u"Birthday", u"the day after", TRowProblemKind::Date},
                                        {8, 1, u"Given Name", u"Ed\u0007", TRowProblemKind::Characters},
                                        {8, 3, u"Work Email", u"a@b.example ::: not-mail", TRowProblemKind::Email},
                                        // The row as a whole first, then its cells left to right.
                                        {9, 0, u"", u"", TRowProblemKind::NoName},
                                        {9, 3, u"Work Email", u"x@y", TRowProblemKind::Email},
                                        {9, 4, u"Mobile Phone", u"12345678901234567890", TRowProblemKind::Phone},
                                        {9, 5, u"Birthday", u"31/02/1990", TRowProblemKind::Date},
                                    });
  EXPECT_EQ(findings.Contacts, 8);
  EXPECT_EQ(findings.Skipped, 0);
  EXPECT_EQ(FindExportProblems(FGrid, FPairs, Region("FR")).Problems, findings.Problems);
  EXPECT_EQ(Utf8(findings.Problems[5].Problem), "\"not-mail\" is not an e-mail address");
  EXPECT_EQ(Utf8(ProblemLine(findings.Problems[1])), "Row 5, column 3 (Work Email): not an e-mail address");
  EXPECT_EQ(Utf8(findings.Problems[2].Problem),
            "too short for a number of FR; written as the sheet shows it");
}

TEST(EmailAddress, TellsAnAddressFromOtherText) {
  const struct {
    std::u16string_view Text;
    bool Address;
  } cases[] = {
      {u"ann@acme.example", true},
      {u"Ann.Lee+news@mail.acme.co.uk", true},
      {u"j\u00F6rg@m\u00FCller.example", true},  // RFC 6531
      {u"o'brien@acme.example", true},
      {u"ann@acme", false},  // one label: no domain of the Internet
      {u"ann@@acme.example", false},
      {u"@acme.example", false},
      {u"ann@", false},
      {u"ann lee@acme.example", false},
      {u"ann..lee@acme.example", false},
      {u".ann@acme.example", false},
      {u"ann@-acme.example", false},
      {u"ann@acme..example", false},
      {u"mailto:ann@acme.example", false},
      {u"<ann@acme.example>", false},
      {u"06 12 34 56 78", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsEmailAddress(c.Text), c.Address) << Utf8(c.Text);
  EXPECT_FALSE(IsEmailAddress(std::u16string(65, u'a') + u"@acme.example"));
  EXPECT_FALSE(IsEmailAddress(u"a@" + std::u16string(64, u'b') + u".example"));
}

// A phone the sheet holds as a number: the display lost the leading 0, or
// shows the number in exponent form; reported as that, with its row.
TEST_F(ExportProblemsTest, NumberCellsThatLostDigitsAreReported) {
  MakeSheet({u"Given Name", u"Mobile Phone"}, {{u"Ann", u"612345678"}, {u"Bob", u"3.3612E+10"}, {u"Cy", u"612345678"}});
  FGrid.SetCellValue(2, 2, TSheetValueKind::Number, 612345678);
  FGrid.SetCellValue(2, 3, TSheetValueKind::Number, 33612345678);
  // Row 4 holds the same digits as text: what was typed, not spoilt.
  const TExportFindings findings = Export(Region("FR"));
  ExpectProblems(findings.Problems, {
                                        {2, 2, u"Mobile Phone", u"612345678", TRowProblemKind::LostDigits},
                                        {3, 2, u"Mobile Phone", u"3.3612E+10", TRowProblemKind::LostDigits},
                                        {4, 2, u"Mobile Phone", u"612345678", TRowProblemKind::Duplicate},
                                    });
  // Without a region the exponent form is still seen; a lost 0 cannot be.
  const TExportFindings none = Export();
  ExpectProblems(none.Problems, {{3, 2, u"Mobile Phone", u"3.3612E+10", TRowProblemKind::LostDigits},
                                 {4, 2, u"Mobile Phone", u"612345678", TRowProblemKind::Duplicate}});
}

// The basic target (old phones, car kits) reads names and numbers in
// Latin-1 at best; other targets carry any character but controls.
TEST_F(ExportProblemsTest, CharactersTheTargetCannotCarry) {
  MakeSheet({u"Given Name", u"Family Name", u"Note"},
            {{u"Zo\u00EB", u"\u0141ukasz \u0141", u"\u65E5\u672C"}, {u"Ann\U0001F600", u"Lee", u"ok"}});
  TExportSettings basic;
  basic.Target = TExportTarget::Basic;
  const TExportFindings found = Export(basic);
  ExpectProblems(found.Problems, {
                                     {2, 2, u"Family Name", u"\u0141ukasz \u0141", TRowProblemKind::Characters},
                                     {3, 1, u"Given Name", u"Ann\U0001F600", TRowProblemKind::Characters},
                                 });
  // The characters named once each; a pair of surrogates as one.
  EXPECT_EQ(Utf8(found.Problems[0].Problem),
            "characters old phones and car kits cannot show (beyond Latin-1): \u0141");
  EXPECT_NE(Utf8(found.Problems[1].Problem).find("\U0001F600"), std::string::npos);
  EXPECT_TRUE(Export().Problems.empty());

  // A lone half of a surrogate pair, for any target.
  MakeSheet({u"Given Name"}, {{std::u16string(u"Ann") + char16_t(0xD800)}});
  ExpectProblems(Export().Problems,
                 {{2, 1, u"Given Name", std::u16string(u"Ann") + char16_t(0xD800), TRowProblemKind::Characters}});
}

// Duplicates are found on the writing thread in row order, across the
// export's blocks of rows: the same contact (its UID) once for the row;
// else each e-mail or phone an earlier row had.
TEST_F(ExportProblemsTest, DuplicatesNameTheEarlierRow) {
  std::vector<std::vector<std::u16string>> rows;
  for (int i = 0; i < 600; ++i) {
    const std::u16string n = FromUtf8(std::to_string(i));
    rows.push_back({u"P" + n, u"p" + n + u"@acme.example", u"+33 1 44 55 " + FromUtf8(std::to_string(1000 + i))});
  }
  rows[1] = {u"Ann", u"ann@acme.example", u"+33 1 44 55 66 77"};
  rows[400] = {u"Ann", u"ann@acme.example", u"+33 1 44 55 66 77"};             // row 402: row 3 again
  rows[500] = {u"Annie", u"ANN@acme.example", u"+33144556677"};                // row 502
  rows[550] = {u"Bo", u"bo@acme.example ::: bo@acme.example", u"01 44 55 66 77"};  // one cell twice: no problem
  MakeSheet({u"Given Name", u"Work Email", u"Work Phone"}, rows);
  const TExportFindings findings = Export(Region("FR"));
  ExpectProblems(findings.Problems, {
                                        {402, 0, u"", u"", TRowProblemKind::Duplicate},
                                        {502, 2, u"Work Email", u"ANN@acme.example", TRowProblemKind::Duplicate},
                                        {502, 3, u"Work Phone", u"+33144556677", TRowProblemKind::Duplicate},
                                        {552, 3, u"Work Phone", u"01 44 55 66 77", TRowProblemKind::Duplicate},
                                    });
  EXPECT_NE(Utf8(findings.Problems[0].Problem).find("row 3 "), std::string::npos);
  EXPECT_EQ(Utf8(findings.Problems[1].Problem), "the same e-mail address as row 3");
  EXPECT_EQ(Utf8(findings.Problems[3].Problem), "the same phone number as row 3");
  // A pass of its own, for an export that decides before it writes,
  // finds the same.
  const TExportFindings before = FindExportProblems(FGrid, FPairs, Region("FR"));
  EXPECT_EQ(before.Problems, findings.Problems);
  EXPECT_EQ(before.Contacts, 600);
}

// With a region every phone is written in international form; without
// one, only those already starting with "+" or "00"; what is not valid is
// written as the sheet shows it. The UID is made of the cells as the sheet
// shows them, so it does not change with the region.
TEST_F(ExportProblemsTest, PhonesAreWrittenInInternationalFormAndUidsDoNotChange) {
  const struct {
    const char* Region;
    std::u16string_view Cell;
    std::string Written;
  } cases[] = {
      {"FR", u"06 12 34 56 78", "+33 6 12 34 56 78"},
      {"FR", u"0033 6 12 34 56 78", "+33 6 12 34 56 78"},
      {"FR", u"+49 30 123456", "+49 30 123456"},
      {"DE", u"030 123456", "+49 30 123456"},
      {"DE", u"0 12", "0 12"},  // no number: as the sheet shows it
      {"FR", u"06 12 34", "06 12 34"},
      {"US", u"(650) 253-0000", "+1 650-253-0000"},
      {"US", u"1-650-253-0000", "+1 650-253-0000"},
      {"", u"06 12 34 56 78", "06 12 34 56 78"},  // nothing guessed
      {"", u"0033612345678", "+33 6 12 34 56 78"},
      {"", u"+16502530000", "+1 650-253-0000"},
      {"", u"+33 6 12", "+33 6 12"},
  };
  std::string uid;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Region) + " " + Utf8(c.Cell));
    MakeSheet({u"Given Name", u"Mobile Phone"}, {{u"Ann", std::u16string(c.Cell)}});
    std::string card;
    Export(Region(c.Region), &card);
    EXPECT_NE(card.find("TEL;TYPE=CELL:" + c.Written + "\r\n"), std::string::npos) << card;
    const size_t at = card.find("UID:");
    ASSERT_NE(at, std::string::npos);
    const std::string rowUid = card.substr(at, card.find('\r', at) - at);
    // The same cell gives the same UID with any region.
    MakeSheet({u"Given Name", u"Mobile Phone"}, {{u"Ann", std::u16string(c.Cell)}});
    std::string plain;
    Export(Region(""), &plain);
    EXPECT_NE(plain.find(rowUid), std::string::npos);
  }
}

// A sheet of long cells, each with a problem: the problems quote the
// beginning of each, so the report does not grow with the cells.
TEST_F(ExportProblemsTest, ProblemsQuoteTheBeginningOfALongCell) {
  const std::u16string huge(200000, u'x');
  const std::u16string pair = std::u16string(255, u'y') + u"\U0001F600";  // a pair across the cut
  MakeSheet({u"Given Name", u"Work Email", u"Work Phone"}, {{u"Ann", huge + u" ::: " + huge, huge}, {u"Bob", pair}});
  const TExportFindings findings = Export(Region("FR"));
  ASSERT_EQ(findings.Problems.size(), 3u) << Utf8(ProblemLines(findings.Problems));
  for (const TRowProblem& problem : findings.Problems) {
    EXPECT_LE(problem.Text.size(), kMaxProblemTextLength + 1);
    EXPECT_LE(problem.Problem.size(), kMaxProblemTextLength + 100);
    EXPECT_EQ(problem.Text.back(), u'\u2026');
  }
  EXPECT_EQ(findings.Problems[2].Text, std::u16string(255, u'y') + u"\u2026");
}

TEST_F(ExportProblemsTest, AnUnknownRegionIsRefusedBeforeAnythingIsRead) {
  MakeSheet({u"Given Name"}, {{u"Ann"}});
  for (const char* region : {"XX", "France", "ZZ", "1"}) {
    try {
      Export(Region(region));
      ADD_FAILURE() << region;
    } catch (const EPhoneRegionError& e) {
      EXPECT_NE(std::string(e.what()).find("Unknown phone region"), std::string::npos);
    }
  }
}

TEST(ProblemReport, JsonIsExactlyTheReportsShape) {
  TExportFindings findings;
  findings.Written = 3;
  findings.Skipped = 1;
  EXPECT_EQ(ProblemReportJson(findings), "{\"problems\": [], \"written\": 3, \"skipped\": 1}\n");
  findings.Problems.push_back({12, 4, u"Work Email", u"bob \"at\" acme\n\u00E9", u"not an e-mail address",
                               TRowProblemKind::Email});
  findings.Problems.push_back({13, 0, u"", u"", u"no name", TRowProblemKind::NoName});
  const std::string json = ProblemReportJson(findings);
  EXPECT_EQ(json,
            "{\"problems\": [\n"
            "{\"row\": 12, \"column\": 4, \"field\": \"Work Email\", \"text\": \"bob \\\"at\\\" acme\\n\u00E9\", "
            "\"problem\": \"not an e-mail address\"},\n"
            "{\"row\": 13, \"column\": 0, \"field\": \"\", \"text\": \"\", \"problem\": \"no name\"}\n"
            "], \"written\": 3, \"skipped\": 1}\n");
  // What a JSON reader makes of it.
  const nlohmann::json parsed = nlohmann::json::parse(json);
  EXPECT_EQ(parsed["problems"][0]["text"], "bob \"at\" acme\n\u00E9");
  EXPECT_EQ(parsed["problems"].size(), 2u);
  EXPECT_EQ(Utf8(FindingsSummary(findings)), "3 contacts written, 1 row skipped as empty, 2 rows with problems.");
}

}  // namespace
}  // namespace tabulon
