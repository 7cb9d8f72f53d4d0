// Opening files for reading: only regular files are read; anything else is
// refused at once with the true reason, and a FIFO never blocks the open.
#include "platform/FileSource.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>

#include "tests/support/TempFolder.h"

namespace tabulon {
namespace {

using FileSource = test::TempFolder;

std::string OpenFailure(const std::string& path) {
  try {
    TFileSource source(path);
  } catch (const EFileError& e) {
    return e.what();
  }
  return "no failure";
}

std::string Expected(const std::string& path, const char* reason) {
  return "Cannot open file \"" + path + "\". " + reason;
}

TEST_F(FileSource, ReadsARegularFile) {
  TFileSource source(File("book.xls", "0123456789"));
  EXPECT_EQ(source.Size(), 10);
  char buffer[8] = {};
  source.Seek(6);
  EXPECT_EQ(source.Read(buffer, sizeof buffer), 4u);  // short at the end
  EXPECT_EQ(std::string(buffer, 4), "6789");
  EXPECT_EQ(source.Position(), 10);
  EXPECT_EQ(source.Read(buffer, sizeof buffer), 0u);
}

TEST_F(FileSource, RefusesWhatIsNoRegularFileWithTheTrueReason) {
  const std::string fifo = (FDir / "pipe").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string missing = (FDir / "missing.xls").string();
  const struct {
    std::string Path;
    std::string Failure;
  } cases[] = {
      {"/dev/null", Expected("/dev/null", "Not a regular file")},
      {FDir.string(), Expected(FDir.string(), "Is a directory")},
      {fifo, Expected(fifo, "Not a regular file")},
      {missing, Expected(missing, "No such file or directory")},
  };
  for (const auto& c : cases) {
    // A FIFO without a writer must not make the open wait for one.
    auto opened = std::async(std::launch::async, [&] { return OpenFailure(c.Path); });
    ASSERT_EQ(opened.wait_for(std::chrono::seconds(20)), std::future_status::ready) << c.Path;
    EXPECT_EQ(opened.get(), c.Failure);
  }
}

}  // namespace
}  // namespace tabulon
