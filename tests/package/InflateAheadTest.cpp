// Inflating on a thread of its own ahead of the sink: the same bytes in
// the same order as a plain stream, the archive's failures and the sink's
// own reaching the caller, and no wait left behind when either side fails.
#include "Package/InflateAhead.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "Package/PackageError.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZipBytes.h"

namespace tabulon {
namespace {

using ::testing::HasSubstr;
using testing::DeflatedRun;
using testing::kDeflated;
using testing::TZipBytes;
using testing::TZipBytesEntry;

class InflateAheadTest : public test::TempFolder {
 protected:
  std::unique_ptr<TZipArchive> OpenBytes(const std::string& bytes) { return TZipArchive::Open(File("a.zip", bytes)); }
};

// Text that shows a block out of order or dropped: every line numbered.
std::string NumberedLines(size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += "<row r=\"" + std::to_string(i) + "\"/>\n";
  return text;
}

TEST_F(InflateAheadTest, HandsOverTheEntryWholeAndInOrder) {
  // From empty to several blocks, and one just past a block's size.
  for (const size_t lines : {size_t{0}, size_t{1}, size_t{13000}, size_t{150000}}) {
    SCOPED_TRACE(lines);
    const std::string text = NumberedLines(lines);
    auto archive = OpenBytes(TZipBytes().Add("xl/worksheets/sheet1.xml", text, kDeflated).Bytes());
    std::string received;
    size_t chunks = 0;
    InflateAhead(*archive, "xl/worksheets/sheet1.xml", 64 << 20, [&](std::string_view chunk) {
      received.append(chunk);
      ++chunks;
    });
    EXPECT_EQ(received, text);
    if (lines == 150000) {
      EXPECT_GE(chunks, 4u) << "a large entry comes in blocks, never whole";
    }
  }
}

TEST_F(InflateAheadTest, ArchiveFailuresReachTheCaller) {
  auto archive = OpenBytes(TZipBytes()
                               .Add(TZipBytesEntry{"bomb.xml", "", kDeflated, 0xFFFFFFFEu, false,
                                                   DeflatedRun('a', uint64_t{16} << 20)})
                               .Add(TZipBytesEntry{"lies.xml", "", kDeflated, 1000, false,
                                                   DeflatedRun('a', uint64_t{8} << 20)})
                               .Bytes());
  uint64_t received = 0;
  const auto count = [&](std::string_view chunk) { received += chunk.size(); };
  try {
    InflateAhead(*archive, "bomb.xml", 10'000'000, count);
    FAIL() << "the bomb was read";
  } catch (const EPackageError& error) {
    EXPECT_THAT(error.what(), HasSubstr("inflates to more than 10.0 MB"));
  }
  EXPECT_EQ(received, 0u);
  try {
    InflateAhead(*archive, "lies.xml", 64 << 20, count);
    FAIL() << "the lying entry was read";
  } catch (const EPackageError& error) {
    EXPECT_THAT(error.what(), HasSubstr("other than its directory declares"));
  }
  EXPECT_LE(received, 1000u);
  EXPECT_THROW(InflateAhead(*archive, "missing.xml", 1 << 20, count), EPackageError);
}

TEST_F(InflateAheadTest, SinkFailureStopsTheInflatingAndReachesTheCaller) {
  // Far more than the blocks that may wait: the inflating side must be
  // woken and stopped, not left waiting for room.
  auto archive = OpenBytes(TZipBytes()
                               .Add(TZipBytesEntry{"content.xml", "", kDeflated, uint32_t{16} << 20, false,
                                                   DeflatedRun('a', uint64_t{16} << 20)})
                               .Bytes());
  size_t calls = 0;
  EXPECT_THROW(InflateAhead(*archive, "content.xml", uint64_t{1} << 30,
                            [&](std::string_view) {
                              if (++calls == 2) throw std::length_error("too many cells");
                            }),
               std::length_error);
  EXPECT_EQ(calls, 2u);
}

}  // namespace
}  // namespace tabulon
