// Files that are neither workbooks nor text, given to every subcommand that
// opens one: each is refused at once with exit code 1 and a message saying
// what it is, never a hang (a FIFO without a writer included). `cells`
// reads .xls workbooks alone and refuses them as the .xls reader does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/RunXls2vcf.h"
#include "tests/support/NotWorkbookFiles.h"
#include "tests/support/TempFolder.h"

namespace tabulon {
namespace {

using test::TNotWorkbookFile;
using testing::kTimedOut;
using testing::RunXls2vcf;
using testing::TCliOutcome;

// Long enough for any refusal under the sanitizers on a busy machine, short
// enough that a run blocked on a FIFO fails the test instead of stalling it.
constexpr int kSeconds = 60;

using NotAWorkbook = test::TempFolder;

TEST_F(NotAWorkbook, EveryWorkbookCommandRefusesItWithTheSystemsMessage) {
  const std::string out = (FDir / "out.vcf").string();
  const std::vector<std::vector<std::string>> commands = {
      {"dump"}, {"columns"}, {"cells"}, {"pictures"}, {"convert", "-o", out, "--pair", "FirstName=1"}};
  for (const TNotWorkbookFile& file : test::WriteNotWorkbookFiles(FDir)) {
    for (const std::vector<std::string>& command : commands) {
      std::vector<std::string> args = command;
      args.insert(args.begin() + 1, file.Path);
      const TCliOutcome o = RunXls2vcf(args, "C", kSeconds);
      ASSERT_NE(o.Exit, kTimedOut) << command[0] << " hangs on a " << file.Name;
      EXPECT_EQ(o.Exit, 1) << command[0] << " " << file.Name;
      const std::string& message = command[0] == "cells" ? file.XlsMessage : file.Message;
      EXPECT_EQ(o.Err, message + "\n") << command[0] << " " << file.Name;
      EXPECT_EQ(o.Out, "") << command[0] << " " << file.Name;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(out)) << "convert wrote a file";
}

// The contact files that read and write take are opened the same way: what
// is no regular file is refused with the true reason, not waited on.
TEST_F(NotAWorkbook, ContactFilesThatAreNoRegularFilesAreRefusedAtOnce) {
  for (const TNotWorkbookFile& file : test::WriteNotWorkbookFiles(FDir)) {
    if (file.XlsMessage == test::kInvalidFileMessage) continue;
    for (const char* command : {"read", "write"}) {
      const TCliOutcome o = RunXls2vcf({command, file.Path}, "C", kSeconds);
      ASSERT_NE(o.Exit, kTimedOut) << command << " hangs on a " << file.Name;
      EXPECT_EQ(o.Exit, 1) << command << " " << file.Name;
      EXPECT_EQ(o.Err, file.Message + "\n") << command << " " << file.Name;
    }
  }
}

}  // namespace
}  // namespace tabulon
