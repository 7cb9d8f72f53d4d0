// The export encodes blocks of rows on two threads and writes them in row
// order. Over a sheet of several blocks, with people repeated within and
// across blocks and rows that give no contact, its file must be what one
// thread building each contact in turn writes, UIDs of repeats included;
// progress is told on the calling thread, row after row, and the selection
// ends on the last data row. The ThreadSanitizer build (make tsan) reports
// any write the two threads share as a race.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/ContactExport.h"
#include "app/ContactUid.h"
#include "app/ExportTarget.h"
#include "app/OutlookCsv.h"
#include "app/RowContact.h"
#include "platform/LocaleSettings.h"
#include "platform/TextEncoding.h"
#include "tests/support/TempFolder.h"
#include "vcard/Card.h"
#include "vcard/CardFileWriter.h"
#include "vcard/Contact.h"
#include "vcard/Writer.h"

namespace tabulon {
namespace {

using ConcurrentExportTest = test::TempFolder;

constexpr int32_t kRows = 5000;  // data rows: several blocks and a part

// A sheet of people with its header at row 1; every 97th row repeats the
// first person (repeats fall in every block), every 250th is blank.
void FillSheet(TCellGrid& grid, int32_t rows = kRows) {
  grid.SetColCount(5);
  grid.SetRowCount(rows + 2);
  grid.SetCells(1, 1, u"First");
  grid.SetCells(2, 1, u"Last");
  grid.SetCells(3, 1, u"Mail");
  grid.SetCells(4, 1, u"Phone");
  for (int32_t r = 2; r < rows + 2; ++r) {
    if (r % 250 == 0) continue;
    const int32_t person = r % 97 == 0 ? 2 : r;
    const std::string n = std::to_string(person);
    grid.SetCells(1, r, FromUtf8("Ren\xc3\xa9" + n));
    grid.SetCells(2, r, FromUtf8("M\xc3\xbcller, " + n + "\r\nJr"));
    grid.SetCells(3, r, FromUtf8("p" + n + "@example.org"));
    if (person % 3 != 0) grid.SetCells(4, r, FromUtf8("+33 1 " + n));
  }
}

TFieldPairs Pairs() {
  TFieldPairs pairs;
  pairs.Add(u"FirstName", u"1");
  pairs.Add(u"LastName", u"2");
  pairs.Add(u"Email", u"3");
  pairs.Add(u"Cell Phone", u"4");
  return pairs;
}

// The file one thread writes building each row's contact in turn.
std::string OneByOne(const TCellGrid& grid, const TFieldPairs& pairs, TvCardVersion version,
                     const TvCard& card) {
  TContactUids uids(pairs);
  std::string bytes;
  TvContactEncoder encoder;
  for (int32_t r = pairs.FirstDataRow(); r < grid.RowCount(); ++r) {
    if (!RowHasContactData(grid, r, pairs)) continue;
    TvContact contact;
    contact.SetvCardVersion(version);
    FillContactFromRow(grid, r, pairs, contact);
    contact.SetID(uids.Next(grid, r, version));
    encoder.Append(card, contact, bytes);
  }
  return bytes;
}

std::string WithoutRev(const std::string& text) {
  std::string out;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    if (text.compare(start, 4, "REV:") != 0) out.append(text, start, end - start);
    start = end;
  }
  return out;
}

TEST_F(ConcurrentExportTest, WritesWhatOneThreadWritesInRowOrder) {
  TCellGrid grid(UsEnglishLocaleSettings());
  FillSheet(grid);
  const TFieldPairs pairs = Pairs();
  TvCard card;
  card.SetProdID(u"-//Test//Export//EN");
  for (const TvCardVersion version : {vv21, vv30, vv40}) {
    SCOPED_TRACE(static_cast<int>(version));
    const std::string path = (FDir / "out.vcf").string();
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<int> done;
    bool elsewhere = false;
    TvCardFileWriter out(card, path);
    WriteRowContacts(grid, pairs, &version, out, [&](int d, int total) {
      EXPECT_EQ(total, kRows);
      elsewhere = elsewhere || std::this_thread::get_id() != caller;
      done.push_back(d);
    });
    out.Commit();

    const std::string written = test::Slurp(path);
    const std::string got = WithoutRev(written);
    const std::string expected = WithoutRev(OneByOne(grid, pairs, version, card));
    // Where they part, with the line around it (a whole file is too long
    // to show).
    const auto [at, _] = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
    const size_t from = got.rfind('\n', static_cast<size_t>(at - got.begin())) + 1;
    EXPECT_EQ(got.substr(from, 200), expected.substr(from, 200));
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_NE(written.find("UID:"), std::string::npos);
    EXPECT_FALSE(elsewhere);
    ASSERT_EQ(done.size(), static_cast<size_t>(kRows));
    for (size_t i = 0; i < done.size(); ++i) ASSERT_EQ(done[i], static_cast<int>(i) + 1);
    EXPECT_EQ(grid.GetSelectedRow(0), kRows + 1);
  }
}

// What one thread writes for `settings`' target: each contact shaped for
// it and spelled in its dialect, or Outlook's CSV header and records.
std::string OneByOneFor(const TCellGrid& grid, const TFieldPairs& pairs,
                        const TExportSettings& settings, const TvCard& card) {
  const bool csv = WritesOutlookCsv(settings);
  const TvCardVersion version = *TargetVersion(settings.Target, vv30);
  TContactUids uids(pairs);
  std::string bytes;
  if (csv) AppendOutlookCsvHeader(bytes);
  TvContactEncoder encoder(TargetDialect(settings.Target));
  for (int32_t r = pairs.FirstDataRow(); r < grid.RowCount(); ++r) {
    if (!RowHasContactData(grid, r, pairs)) continue;
    TvContact contact;
    contact.SetvCardVersion(version);
    FillContactFromRow(grid, r, pairs, contact);
    ShapeContactForTarget(settings.Target, contact);
    if (csv) {
      AppendOutlookCsvRecord(contact, bytes);
      continue;
    }
    contact.SetID(uids.Next(grid, r, version));
    encoder.Append(card, contact, bytes);
  }
  return bytes;
}

// Each target's contacts, shaped and spelled on both threads, and
// Outlook's CSV records, come in row order as one thread writes them; the
// CSV file has its header once, first, and no UIDs of repeats written
// into it.
TEST_F(ConcurrentExportTest, EveryTargetWritesWhatOneThreadWrites) {
  TCellGrid grid(UsEnglishLocaleSettings());
  FillSheet(grid, 2305);
  const TFieldPairs pairs = Pairs();
  TvCard card;
  card.SetProdID(u"-//Test//Export//EN");
  for (const TExportTarget target : {TExportTarget::CardDav, TExportTarget::ICloud,
                                     TExportTarget::Google, TExportTarget::Outlook,
                                     TExportTarget::Basic}) {
    for (const TFileLayout layout : {TFileLayout::Single, TFileLayout::PerContact}) {
      if (layout == TFileLayout::PerContact && target != TExportTarget::Outlook) continue;
      TExportSettings settings;
      settings.Target = target;
      settings.Layout = layout;
      SCOPED_TRACE(std::string(ExportTargetName(target)) +
                   (layout == TFileLayout::PerContact ? " per contact" : ""));
      const std::string path = (FDir / "out").string();
      const TvCardVersion version = *TargetVersion(target, vv30);
      TvCardFileWriter out(card, path);
      WriteRowContacts(grid, pairs, &version, out, {}, nullptr, settings);
      out.Commit();
      const std::string written = WithoutRev(test::Slurp(path));
      EXPECT_EQ(written, WithoutRev(OneByOneFor(grid, pairs, settings, card)));
      const bool csv = WritesOutlookCsv(settings);
      EXPECT_EQ(written.find("BEGIN:VCARD") == std::string::npos, csv);
      if (csv) {
        EXPECT_EQ(written.rfind("\xEF\xBB\xBF\"Title\"", 0), 0u);
        EXPECT_EQ(written.find("\"Title\"", 10), std::string::npos);
      }
    }
  }
}

// Sheets that end on either side of a chunk's edge, and of the rows that
// may wait to be written, give what one thread writes.
TEST_F(ConcurrentExportTest, SheetsOfAnySizeGiveWhatOneThreadWrites) {
  const TFieldPairs pairs = Pairs();
  TvCard card;
  card.SetProdID(u"-//Test//Export//EN");
  const TvCardVersion version = vv30;
  for (const int32_t rows : {0, 1, 255, 256, 257, 2047, 2048, 2049, 2305}) {
    SCOPED_TRACE(rows);
    TCellGrid grid(UsEnglishLocaleSettings());
    FillSheet(grid, rows);
    const std::string path = (FDir / "out.vcf").string();
    int told = 0;
    TvCardFileWriter out(card, path);
    WriteRowContacts(grid, pairs, &version, out, [&](int, int) { ++told; });
    out.Commit();
    EXPECT_EQ(WithoutRev(test::Slurp(path)), WithoutRev(OneByOne(grid, pairs, version, card)));
    EXPECT_EQ(told, rows);
  }
}

// With the headers lower down, the rows above them are no contacts: the
// chunks start below the header row, wherever their edges then fall.
TEST_F(ConcurrentExportTest, AHeaderRowLowerDownLeavesTheRowsAboveIt) {
  TFieldPairs pairs = Pairs();
  pairs.SetHeaderRow(3);
  TvCard card;
  card.SetProdID(u"-//Test//Export//EN");
  const TvCardVersion version = vv40;
  for (const int32_t rows : {2, 3, 258, 2050}) {
    SCOPED_TRACE(rows);
    TCellGrid grid(UsEnglishLocaleSettings());
    FillSheet(grid, rows);
    const std::string path = (FDir / "out.vcf").string();
    std::vector<int> done;
    TvCardFileWriter out(card, path);
    WriteRowContacts(grid, pairs, &version, out, [&](int d, int total) {
      EXPECT_EQ(total, rows - 2);
      done.push_back(d);
    });
    out.Commit();
    const std::string written = WithoutRev(test::Slurp(path));
    EXPECT_EQ(written, WithoutRev(OneByOne(grid, pairs, version, card)));
    // Row 3, the header row now, is not written (row 2's person comes
    // back further down).
    EXPECT_EQ(written.find(":p3@example.org\r\n"), std::string::npos);
    EXPECT_EQ(written.find(":p4@example.org\r\n") != std::string::npos, rows > 2);
    ASSERT_EQ(done.size(), static_cast<size_t>(rows - 2));
    for (size_t i = 0; i < done.size(); ++i) ASSERT_EQ(done[i], static_cast<int>(i) + 1);
    if (rows > 2) {
      EXPECT_EQ(grid.GetSelectedRow(0), rows + 1);
    }
  }
}

// The cells the file leaves out are reported in the export's own pass, by
// both threads: the reports come in row order, as a pass of their own over
// the grid gives them, whichever thread read their rows.
TEST_F(ConcurrentExportTest, ReportsComeInRowOrderWhicheverThreadReadTheRow) {
  TCellGrid grid(UsEnglishLocaleSettings());
  FillSheet(grid);
  grid.SetColCount(6);
  grid.SetCells(5, 1, u"Birthday");
  for (int32_t r = 2; r < kRows + 2; ++r) {
    // Dates, and in every chunk a few that say nothing a date can: those
    // of rows that give no contact (every 250th) are not reported.
    const char* birthday = r % 113 == 0 ? "soon" : r % 50 == 0 ? "03/05/1975" : "1975-03-05";
    grid.SetCells(5, r, FromUtf8(birthday));
  }
  TFieldPairs pairs = Pairs();
  ASSERT_TRUE(pairs.Add(u"Birthday", u"5"));
  const std::vector<std::u16string> expected = RowReports(grid, pairs);
  ASSERT_GT(expected.size(), size_t{100});
  TvCard card;
  const TvCardVersion version = vv30;
  std::vector<std::u16string> reports;
  TvCardFileWriter out(card, (FDir / "out.vcf").string());
  WriteRowContacts(grid, pairs, &version, out, nullptr, &reports);
  out.Commit();
  ASSERT_EQ(reports.size(), expected.size());
  for (size_t i = 0; i < reports.size(); ++i) ASSERT_EQ(ToUtf8(reports[i]), ToUtf8(expected[i])) << i;
  // Without a place for them, none are gathered and the file is the same.
  TvCardFileWriter again(card, (FDir / "again.vcf").string());
  WriteRowContacts(grid, pairs, &version, again, nullptr);
  again.Commit();
  EXPECT_EQ(WithoutRev(test::Slurp((FDir / "again.vcf").string())),
            WithoutRev(test::Slurp((FDir / "out.vcf").string())));
}

// A handler that stops the export (the window's progress might) stops
// both threads: the exception reaches the caller, no thread is left
// running over the grid, and the file that was there is kept.
TEST_F(ConcurrentExportTest, AnExceptionOnTheWayStopsBothThreadsAndKeepsTheOldFile) {
  TCellGrid grid(UsEnglishLocaleSettings());
  FillSheet(grid);
  const TFieldPairs pairs = Pairs();
  TvCard card;
  const std::string path = (FDir / "out.vcf").string();
  {
    std::ofstream old(path, std::ios::binary);
    old << "old";
  }
  const TvCardVersion version = vv40;
  for (const int stopAt : {1, 700, kRows}) {
    SCOPED_TRACE(stopAt);
    TvCardFileWriter out(card, path);
    EXPECT_THROW(WriteRowContacts(grid, pairs, &version, out,
                                  [&](int done, int) {
                                    if (done == stopAt) throw std::runtime_error("stopped");
                                  }),
                 std::runtime_error);
  }
  EXPECT_EQ(test::Slurp(path), "old");
  // The grid is whole and can be exported again.
  TvCardFileWriter out(card, path);
  WriteRowContacts(grid, pairs, &version, out, nullptr);
  out.Commit();
  EXPECT_EQ(WithoutRev(test::Slurp(path)), WithoutRev(OneByOne(grid, pairs, version, card)));
}

}  // namespace
}  // namespace tabulon
