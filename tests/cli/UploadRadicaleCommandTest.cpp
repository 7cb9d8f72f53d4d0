// xls2vcf upload as a user runs it, against Radicale started by each test
// on 127.0.0.1: a sheet uploaded, uploaded again, changed, shortened; a
// read-only address book, a wrong password, an unknown address book, a
// server that is down. The password, recognisable, is searched for in
// everything the command prints and leaves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "tests/support/TempFolder.h"
#include "tests/carddav/RadicaleServer.h"
#include "tests/cli/RunXls2vcf.h"

namespace tabulon {
namespace {

using testing::RunXls2vcf;
using testing::TCliOutcome;

// The UID is made from the names and the first phone: the job title can
// change without the contact becoming another.
constexpr const char* kHeader = "First Name,Last Name,Mobile Phone,Job Title\r\n";
constexpr const char* kAnn = "Ann,Lee,+1 555 0100,Clerk\r\n";
constexpr const char* kAnnPromoted = "Ann,Lee,+1 555 0100,Head clerk\r\n";
constexpr const char* kDmitri = "\xD0\x94\xD0\xBC\xD0\xB8\xD1\x82\xD1\x80\xD0\xB8\xD0\xB9,\xD0\x98\xD0\xB2\xD0\xB0"
                                "\xD0\xBD\xD0\xBE\xD0\xB2,+7 495 000 0000,\r\n";
constexpr const char* kLi = "\xE5\xB0\x8F\xE9\xBE\x99,\xE6\x9D\x8E,+86 10 0000 0000,\r\n";

class UploadRadicaleCommandTest : public test::TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    setenv("HOME", FDir.c_str(), 1);
    unsetenv("TABULON_TOKEN");
    setenv("TABULON_PASSWORD", carddav::test::kAlicePassword, 1);
    FServer = std::make_unique<carddav::test::TRadicaleServer>(FDir / "radicale");
    FServer->MakeAddressBook("contacts", "Contacts");
    Sheet(std::string(kHeader) + kAnn + kDmitri + kLi);
  }
  void TearDown() override {
    FServer.reset();
    unsetenv("TABULON_PASSWORD");
    TempFolder::TearDown();
  }

  void Sheet(const std::string& text) { FBook = File("people.csv", text); }

  TCliOutcome Upload(std::vector<std::string> more = {}, const std::string& url = "") {
    std::vector<std::string> args = {"upload", FBook, "--auto", "--user", "alice", "--to",
                                     url.empty() ? FServer->Origin() + "/" : url};
    args.insert(args.end(), more.begin(), more.end());
    TCliOutcome o = RunXls2vcf(args, "C.UTF-8", 120);
    FOutputs += o.Out + o.Err;
    return o;
  }

  // Nothing the command printed or left holds the password.
  void ExpectNoSecret() {
    EXPECT_EQ(FOutputs.find(carddav::test::kAlicePassword), std::string::npos);
    for (const auto& entry : std::filesystem::directory_iterator(FDir)) {
      if (entry.is_regular_file()) {
        EXPECT_EQ(test::Slurp(entry.path()).find(carddav::test::kAlicePassword), std::string::npos) << entry.path();
      }
    }
  }

  std::unique_ptr<carddav::test::TRadicaleServer> FServer;
  std::string FBook;
  std::string FOutputs;
};

TEST_F(UploadRadicaleCommandTest, UploadAgainChangeAndShorten) {
  TCliOutcome o = Upload();
  EXPECT_EQ(o.Exit, 0) << o.Err;
  EXPECT_NE(o.Out.find("Created: 3, updated: 0, unchanged: 0, deleted: 0, failed: 0"), std::string::npos) << o.Out;

  o = Upload();
  EXPECT_EQ(o.Exit, 0) << o.Err;
  EXPECT_NE(o.Out.find("Created: 0, updated: 0, unchanged: 3, deleted: 0, failed: 0"), std::string::npos) << o.Out;

  // Ann's title changes; a dry run says so and sends nothing.
  Sheet(std::string(kHeader) + kAnnPromoted + kDmitri + kLi);
  o = Upload({"--dry-run"});
  EXPECT_EQ(o.Exit, 0) << o.Err;
  EXPECT_NE(o.Out.find("would create 0, update 1, delete 0; unchanged: 2, left alone: 0, would fail: 0"),
            std::string::npos)
      << o.Out;
  o = Upload();
  EXPECT_EQ(o.Exit, 0) << o.Err;
  EXPECT_NE(o.Out.find("Created: 0, updated: 1, unchanged: 2, deleted: 0, failed: 0"), std::string::npos) << o.Out;

  // Li's row is gone: kept without --delete-missing, deleted with it.
  Sheet(std::string(kHeader) + kAnnPromoted + kDmitri);
  o = Upload();
  EXPECT_NE(o.Out.find("deleted: 0"), std::string::npos) << o.Out;
  o = Upload({"--delete-missing"});
  EXPECT_EQ(o.Exit, 0) << o.Err;
  EXPECT_NE(o.Out.find("Created: 0, updated: 0, unchanged: 2, deleted: 1, failed: 0"), std::string::npos) << o.Out;
  ExpectNoSecret();
}

TEST_F(UploadRadicaleCommandTest, AReadOnlyAddressBookFailsEveryContactAndKeepsThem) {
  FServer->MakeAddressBook("readonly", "Read only");
  const std::string report = (FDir / "report.txt").string();
  const TCliOutcome o = Upload({"--report", report}, FServer->Origin() + "/alice/readonly/");
  EXPECT_EQ(o.Exit, 1);
  EXPECT_NE(o.Out.find("failed: 3"), std::string::npos) << o.Out;
  EXPECT_NE(o.Err.find("3 contacts did not arrive"), std::string::npos) << o.Err;
  EXPECT_NE(test::Slurp(report).find("read-only"), std::string::npos);
  const std::string kept = test::Slurp(FDir / "report-not-uploaded.vcf");
  EXPECT_NE(kept.find("FN:Ann Lee"), std::string::npos) << kept;
  size_t cards = 0;
  for (size_t at = kept.find("BEGIN:VCARD"); at != std::string::npos; at = kept.find("BEGIN:VCARD", at + 1)) ++cards;
  EXPECT_EQ(cards, 3u);
  ExpectNoSecret();
}

TEST_F(UploadRadicaleCommandTest, RefusalsEndWithAClearMessage) {
  setenv("TABULON_PASSWORD", "wrong-password", 1);
  TCliOutcome o = Upload();
  EXPECT_EQ(o.Exit, 1);
  EXPECT_NE(o.Err.find("refused the user name or password"), std::string::npos) << o.Err;
  setenv("TABULON_PASSWORD", carddav::test::kAlicePassword, 1);
  o = Upload({}, FServer->Origin() + "/alice/no-such-book/");
  EXPECT_EQ(o.Exit, 1);
  EXPECT_NE(o.Err.find("no address book"), std::string::npos) << o.Err;
  FServer->Stop();
  o = Upload();
  EXPECT_EQ(o.Exit, 1);
  EXPECT_NE(o.Err.find("127.0.0.1"), std::string::npos) << o.Err;
  ExpectNoSecret();
}

// The BDAY line of a vCard text; empty when it has none.
std::string BirthdayLine(const std::string& text) {
  const size_t at = text.find("BDAY:");
  return at == std::string::npos ? std::string() : text.substr(at, text.find_first_of("\r\n", at) - at);
}

// A date in numbers only is read as convert reads it: in the order a
// pairing saved by convert names, unless --date-order says otherwise. It
// is not reported and left out of the uploaded card.
TEST_F(UploadRadicaleCommandTest, ADateInNumbersIsReadAsConvertReadsIt) {
  Sheet("First Name,Last Name,Birthday\r\nAnn,Lee,03/05/1975\r\n");
  const std::string pairs = (FDir / "pairs.json").string();
  const std::string out = (FDir / "out.vcf").string();
  const TCliOutcome saved =
      RunXls2vcf({"convert", FBook, "--auto", "--date-order", "dmy", "--save-pairs", pairs, "-o", out});
  ASSERT_EQ(saved.Exit, 0) << saved.Err;
  // Each run changes the one card: created, then updated twice.
  const std::vector<std::string> runs[] = {
      {"--pairs", pairs},
      {"--pairs", pairs, "--date-order", "MDY"},
      {"--date-order", "dmy"},
  };
  std::vector<std::string> birthdays;
  for (const std::vector<std::string>& args : runs) {
    SCOPED_TRACE(args.back());
    std::vector<std::string> convert = {"convert", FBook, "--auto", "-o", out};
    convert.insert(convert.end(), args.begin(), args.end());
    const TCliOutcome converted = RunXls2vcf(convert);
    ASSERT_EQ(converted.Exit, 0) << converted.Err;
    birthdays.push_back(BirthdayLine(test::Slurp(out)));
    ASSERT_FALSE(birthdays.back().empty()) << converted.Err;

    const TCliOutcome o = Upload(args);
    ASSERT_EQ(o.Exit, 0) << o.Err;
    EXPECT_NE(o.Out.find("failed: 0"), std::string::npos) << o.Out;
    std::string stored;
    for (const auto& entry : std::filesystem::directory_iterator(FDir / "radicale" / "storage" / "collection-root" /
                                                                 "alice" / "contacts")) {
      if (entry.path().extension() == ".vcf") stored += test::Slurp(entry.path());
    }
    EXPECT_EQ(BirthdayLine(stored), birthdays.back()) << stored << o.Err;
  }
  // The runs read the date in both orders.
  EXPECT_NE(birthdays[0], birthdays[1]);
  EXPECT_EQ(birthdays[0], birthdays[2]);
  ExpectNoSecret();
}

}  // namespace
}  // namespace tabulon
