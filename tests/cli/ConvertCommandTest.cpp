// Runs xls2vcf convert on the contacts fixture as a user would: what it
// prints, how it exits, and the file it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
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

std::string Contacts() { return std::string(TABULON_SOURCE_DIR) + "/tests/fixtures/contacts/contacts.xls"; }

class ConvertCommandTest : public test::TempFolder {
 protected:
  std::string Out() const { return (FDir / "out.vcf").string(); }
  TCliOutcome Convert(std::vector<std::string> args) {
    std::vector<std::string> all = {"convert", Contacts(), "-o", Out()};
    all.insert(all.end(), args.begin(), args.end());
    return RunXls2vcf(all);
  }
};

TEST_F(ConvertCommandTest, WritesOneContactPerRowWithData) {
  const TCliOutcome run = Convert({"--vcard", "2.1", "--pair", "LastName=Name", "--pair", "FirstName=2",
                                   "--pair", "Cell Phone=Mobile", "--pair", "Email=Mail", "--pair",
                                   "Other Phone=Tel\\nWork", "--pair", "Address=5", "--pair", "Zip Code=Zip",
                                   "--pair", "City=Town", "--pair", "Category=Title", "--pair", "Company=Firm"});
  EXPECT_EQ(run.Exit, 0) << run.Err;
  EXPECT_EQ(run.Out, "File successfully saved.\n");
  EXPECT_EQ(run.Err, "");
  const std::string card = test::Slurp(Out());
  // Smith, Zoë and Doe: the spacing row and the formatted rows at the end
  // give no contact.
  size_t count = 0;
  for (size_t at = 0; (at = card.find("BEGIN:VCARD", at)) != std::string::npos; ++at) ++count;
  EXPECT_EQ(count, 3u) << card;
  EXPECT_NE(card.find("VERSION:2.1"), std::string::npos);
  EXPECT_NE(card.find("N:John;Smith;"), std::string::npos) << card;
  EXPECT_NE(card.find("TITLE:Manager"), std::string::npos) << card;
  EXPECT_NE(card.find("75001"), std::string::npos) << card;
  EXPECT_NE(card.find("01 40 00 00 01"), std::string::npos) << card;
}

// The lines of a vCard file, each without its line end.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    at = end + 1;
  }
  return lines;
}

// Zoë has no mobile and no work phone, Doe no e-mail and no address: none
// of them gets an empty item. Every contact has its own UID, the same in
// a second run.
TEST_F(ConvertCommandTest, EmptyCellsAddNothingAndUidsStayFromRunToRun) {
  for (const std::string version : {"2.1", "3.0", "4.0"}) {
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
        EXPECT_FALSE(item && line.back() == ':') << version << ": " << line;
        addresses += line.starts_with("ADR");
        phones += line.starts_with("TEL");
        if (line.starts_with("UID:")) found.push_back(line.substr(4));
      }
      EXPECT_EQ(addresses, 2) << version;
      EXPECT_EQ(phones, 3) << version;  // Smith's two, Doe's mobile
      return found;
    };
    const std::vector<std::string> first = uids();
    ASSERT_EQ(first.size(), 3u) << version;
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), 3u) << version;
    for (const std::string& uid : first) {
      EXPECT_EQ(uid.size(), version == "4.0" ? 45u : 36u) << uid;
      EXPECT_EQ(uid.starts_with("urn:uuid:"), version == "4.0") << uid;
    }
    EXPECT_EQ(uids(), first) << version;
  }
}

TEST_F(ConvertCommandTest, WindowMessagesExitOne) {
  struct TCase {
    std::vector<std::string> Args;
    const char* Message;
  };
  const TCase cases[] = {
      {{"--pair", "Surname=1"}, "Missing Field !\n"},
      {{"--pair", "LastName=Nom"}, "Missing Field !\n"},
      {{"--pair", "LastName=13"}, "Missing Field !\n"},
      {{"--pair", "LastName=1", "--pair", "FirstName=1"}, "Missing Field !\n"},
      {{}, "No fields added : Nothing to export !\n"},
  };
  for (const TCase& c : cases) {
    const TCliOutcome run = Convert(c.Args);
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Err, c.Message);
    EXPECT_EQ(run.Out, "");
    EXPECT_FALSE(std::filesystem::exists(Out()));
  }
  const TCliOutcome unwritable =
      RunXls2vcf({"convert", Contacts(), "-o", (FDir / "no" / "out.vcf").string(), "--pair", "Email=4"});
  EXPECT_EQ(unwritable.Exit, 1);
  EXPECT_EQ(unwritable.Err, "Error writing file\n");
  const TCliOutcome noFile = RunXls2vcf({"convert", Contacts(), "-o", "", "--pair", "Email=4"});
  EXPECT_EQ(noFile.Err, "Invalide folder to save to.\n");
}

TEST_F(ConvertCommandTest, AnUnreadableWorkbookExitsOneWithItsMessage) {
  const std::string bad = File("bad.xls", "not a workbook at all");
  const TCliOutcome run = RunXls2vcf({"convert", bad, "-o", Out(), "--pair", "Email=1"});
  EXPECT_EQ(run.Exit, 1);
  EXPECT_FALSE(run.Err.empty());
  EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
  EXPECT_FALSE(std::filesystem::exists(Out()));
}

TEST_F(ConvertCommandTest, UsageErrorsExitTwo) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"convert", Contacts()},                                          // no -o
           {"convert", Contacts(), "-o", Out(), "--vcard", "3"},             // no such version
           {"convert", Contacts(), "-o", Out(), "--pair", "LastName"}}) {    // no "="
    EXPECT_EQ(RunXls2vcf(args).Exit, 2) << args.back();
  }
}

}  // namespace
}  // namespace tabulon
