// xls2vcf upload where no server answers: what it refuses before sending
// anything, and that a password given to it never shows in what it prints.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/TempFolder.h"
#include "tests/cli/RunXls2vcf.h"

namespace tabulon {
namespace {

using testing::RunXls2vcf;

class UploadCommandTest : public test::TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    // No ~/.netrc of the user running the tests is read.
    setenv("HOME", FDir.c_str(), 1);
    unsetenv("TABULON_PASSWORD");
    unsetenv("TABULON_TOKEN");
    FBook = File("people.csv", "First Name,Last Name,Mobile Phone\r\nAnn,Lee,+1 555 0100\r\n");
  }
  void TearDown() override {
    unsetenv("TABULON_PASSWORD");
    TempFolder::TearDown();
  }
  std::string FBook;
};

TEST_F(UploadCommandTest, AUrlHoldingAPasswordIsRefusedWithoutRepeatingIt) {
  const auto o = RunXls2vcf({"upload", FBook, "--auto", "--to", "https://alice:Zq9-secret-Zq9@dav.example/"});
  EXPECT_EQ(o.Exit, 1);
  EXPECT_NE(o.Err.find("--user"), std::string::npos) << o.Err;
  EXPECT_EQ((o.Out + o.Err).find("Zq9-secret-Zq9"), std::string::npos);
}

// The server is down (nothing listens on port 1): the upload fails with a
// message, and the password it was given is nowhere in its output or in
// the files it leaves.
TEST_F(UploadCommandTest, APasswordIsNeverPrintedNorWritten) {
  setenv("TABULON_PASSWORD", "Zq9-secret-Zq9", 1);
  const std::string report = (FDir / "report.txt").string();
  const auto o = RunXls2vcf(
      {"upload", FBook, "--auto", "--user", "alice", "--to", "http://127.0.0.1:1/", "--report", report}, "C", 60);
  EXPECT_EQ(o.Exit, 1);
  EXPECT_FALSE(o.Err.empty());
  EXPECT_EQ((o.Out + o.Err).find("Zq9-secret-Zq9"), std::string::npos);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(FDir)) {
    if (entry.is_regular_file()) {
      EXPECT_EQ(test::Slurp(entry.path()).find("Zq9-secret-Zq9"), std::string::npos) << entry.path();
    }
  }
}

// A pairing that fails stops the upload before any server is reached or
// password asked for.
TEST_F(UploadCommandTest, APairingThatFailsStopsBeforeTheServer) {
  const auto o = RunXls2vcf({"upload", FBook, "--pair", "Cell Phone=Nowhere", "--user", "alice", "--to",
                             "http://127.0.0.1:1/"});
  EXPECT_EQ(o.Exit, 1);
  EXPECT_NE(o.Err.find("Nowhere"), std::string::npos) << o.Err;
  EXPECT_EQ(o.Err.find("Password"), std::string::npos) << o.Err;
  EXPECT_EQ(o.Err.find("network"), std::string::npos) << o.Err;
}

TEST_F(UploadCommandTest, UsageErrors) {
  EXPECT_EQ(RunXls2vcf({"upload", FBook, "--auto"}).Exit, 2);  // no --to
  EXPECT_EQ(RunXls2vcf({"upload", FBook, "--auto", "--to", "http://127.0.0.1:1/", "--target", "nokia"}).Exit, 2);
  EXPECT_EQ(RunXls2vcf({"upload", FBook, "--auto", "--to", "http://127.0.0.1:1/", "--vcard", "2.1"}).Exit, 2);
  EXPECT_EQ(RunXls2vcf({"upload", FBook, "--auto", "--to", "http://127.0.0.1:1/", "--date-order", "DDMM"}).Exit, 2);
  // No option takes the password.
  EXPECT_EQ(RunXls2vcf({"upload", FBook, "--auto", "--to", "http://127.0.0.1:1/", "--password", "x"}).Exit, 2);
}

}  // namespace
}  // namespace tabulon
