// A file named by a cell is read only below the workbook's folder, only
// when it is a regular file of a bounded size: every way out is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ContainedFile.h"
#include "tests/support/TempFolder.h"

namespace tabulon {
namespace {

namespace fs = std::filesystem;

// Builds book/photos/ann.jpg below the folder under test and outside.jpg one level above it, the
// file every escape aims at.
class ContainedFileTest : public test::TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    // Made absolute because a relative workbook folder is refused outright.
    FDir = fs::absolute(FDir);
    fs::create_directories(FDir / "book" / "photos");
    Write("book/photos/ann.jpg", "\xFF\xD8\xFF\xE0 jpeg bytes");
    Write("outside.jpg", "\xFF\xD8\xFF\xE0 secret");
  }
  void Write(const std::string& name, const std::string& bytes) { std::ofstream(FDir / name, std::ios::binary) << bytes; }
  std::string Book() const { return (FDir / "book").string(); }
};

TEST_F(ContainedFileTest, ReadsAFileBelowTheFolder) {
  const TContainedFile file = ReadContainedFile(Book(), "photos/ann.jpg", 1024);
  EXPECT_EQ(file.Problem, "");
  EXPECT_EQ(file.Bytes, "\xFF\xD8\xFF\xE0 jpeg bytes");
  // The path detours through . and .. yet ends below the folder; the fourth argument, 3, keeps
  // only the first three bytes.
  EXPECT_EQ(ReadContainedFile(Book(), "photos/./../photos/ann.jpg", 1024, 3).Bytes, "\xFF\xD8\xFF");
  // An absolute name that leads below the folder is as good.
  EXPECT_EQ(ReadContainedFile(Book(), (FDir / "book/photos/ann.jpg").string(), 1024).Problem, "");
}

TEST_F(ContainedFileTest, EveryWayOutIsRefused) {
  // Three links: one to a file outside, one to the parent of book, and one that stays inside;
  // links are judged by where they lead, not by their name.
  fs::create_symlink(FDir / "outside.jpg", FDir / "book/photos/link.jpg");
  fs::create_symlink(FDir, FDir / "book/up");
  fs::create_symlink(FDir / "book/photos/ann.jpg", FDir / "book/inside-link.jpg");
  // A FIFO is not a regular file; a reader that opened it would wait for a writer.
  ASSERT_EQ(::mkfifo((FDir / "book/pipe").c_str(), 0600), 0);
  // 2048 bytes, twice the 1024 allowed below.
  Write("book/big.jpg", std::string(2048, 'x'));
  struct TCase {
    std::string Name;
    std::string Problem;
  };
  // "." names the folder itself, which is not below it.
  const TCase cases[] = {
      {"../outside.jpg", "the file is not below the workbook's folder"},
      {(FDir / "outside.jpg").string(), "the file is not below the workbook's folder"},
      {"photos/link.jpg", "the file is not below the workbook's folder"},
      {"up/outside.jpg", "the file is not below the workbook's folder"},
      {"/etc/passwd", "the file is not below the workbook's folder"},
      {".", "the file is not below the workbook's folder"},
      {"photos", "not a regular file"},
      {"pipe", "not a regular file"},
      {"big.jpg", "the file is larger than 1024 bytes"},
      {"photos/none.jpg", "no such file"},
      {"", "no file is named"},
      {std::string("ann\0.jpg", 8), "the name holds a NUL character"},
  };
  for (const TCase& c : cases) {
    const TContainedFile file = ReadContainedFile(Book(), c.Name, 1024);
    EXPECT_EQ(file.Problem, c.Problem) << c.Name;
    // A refused file yields no bytes at all, not a partial read.
    EXPECT_TRUE(file.Bytes.empty()) << c.Name;
  }
  // A link that stays inside is followed.
  EXPECT_EQ(ReadContainedFile(Book(), "inside-link.jpg", 1024).Problem, "");
  // A folder given as a relative path is refused before the name is looked at.
  EXPECT_EQ(ReadContainedFile("relative/folder", "photos/ann.jpg", 1024).Problem, "the workbook's folder is not known");
}

}  // namespace
}  // namespace tabulon
