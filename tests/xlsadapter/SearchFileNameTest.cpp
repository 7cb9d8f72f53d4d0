// Finding the file OpenFileAndSearch opens: absolute names, the adapter's
// folder, the program's folder, and the message when there is none.
#include "XlsAdapter/SearchFileName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

namespace tabulon {
namespace {

using test::MessageOf;

// Each test gets its own temporary folder FDir, and File writes a file inside it and returns its
// path.
class SearchFileNameTest : public test::TempFolder {};

TEST_F(SearchFileNameTest, AnAbsoluteNameIsTakenAsItIs) {
  const std::string book = File("book.xls", "x");
  // An absolute name is returned unchanged, even with an unrelated base folder.
  EXPECT_EQ(SearchFileName("/elsewhere", book), book);
  const std::string missing = (FDir / "missing.xls").string();
  // When an absolute name does not exist, the message quotes the name as given.
  EXPECT_EQ(MessageOf([&] { SearchFileName("", missing); }),
            "Can't find the file \"" + missing + "\"");
}

TEST_F(SearchFileNameTest, ARelativeNameIsLookedForInTheBaseFolder) {
  File("book.xls", "x");
  std::filesystem::create_directories(FDir / "sub");
  File("sub/inner.xls", "x");
  const std::string base = FDir.string();
  // The base folder and the name are joined with "/"; a base that already ends in "/" gets no
  // second one.
  EXPECT_EQ(SearchFileName(base, "book.xls"), base + "/book.xls");
  EXPECT_EQ(SearchFileName(base + "/", "sub/inner.xls"), base + "/sub/inner.xls");
  // The message quotes the joined path that was tried.
  EXPECT_EQ(MessageOf([&] { SearchFileName(base, "other.xls"); }),
            "Can't find the file \"" + base + "/other.xls\"");
  // A folder is not a file.
  EXPECT_EQ(MessageOf([&] { SearchFileName(base, "sub"); }),
            "Can't find the file \"" + base + "/sub\"");
}

TEST_F(SearchFileNameTest, WithoutABaseFolderTheProgramsFolderIsTried) {
  // The running test binary surely exists in its own folder.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
  const std::string name = program.filename().string();
  EXPECT_EQ(SearchFileName("", name), program.parent_path().string() + "/" + name);
  // A base of only whitespace counts as no base.
  EXPECT_EQ(SearchFileName(" \t", name), program.parent_path().string() + "/" + name);
  // With no base and no match, the message quotes the bare name.
  EXPECT_EQ(MessageOf([] { SearchFileName("", "no-such-book.xls"); }),
            "Can't find the file \"no-such-book.xls\"");
}

}  // namespace
}  // namespace tabulon
