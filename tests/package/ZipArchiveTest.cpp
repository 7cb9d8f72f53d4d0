// The ZIP layer: what it reads from a sound archive, and what it refuses
// in archives made to mislead or exhaust a reader.
#include "Package/ZipArchive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Package/PackageError.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZipBytes.h"

namespace tabulon {
namespace {

using ::testing::HasSubstr;
using testing::DeflatedRun;
using testing::kDeflated;
using testing::kStored;
using testing::TZipBytes;
using testing::TZipBytesEntry;

// Each test builds its archive as a byte string and opens it through these helpers, which turn an
// EPackageError into its message so a test can match text; any other exception still escapes and
// fails the test.
class ZipArchiveTest : public test::TempFolder {
 protected:
  // Every archive is opened under the name a.zip, which is why refusals are expected to quote
  // "a.zip".
  std::unique_ptr<TZipArchive> OpenBytes(const std::string& bytes) { return TZipArchive::Open(File("a.zip", bytes)); }

  // The message Open fails with, empty when it opens.
  std::string OpenFailure(const std::string& bytes) {
    try {
      // The opened archive is dropped at once; only whether Open threw matters here.
      OpenBytes(bytes);
    } catch (const EPackageError& error) {
      return error.what();
    }
    return {};
  }

  // The default budget is 1 << 20, that is 1,048,576 bytes, far above any small entry read through
  // it; an empty result means the read succeeded.
  static std::string ReadFailure(const TZipArchive& archive, std::string_view name, uint64_t budget = 1 << 20) {
    try {
      archive.Read(name, budget);
    } catch (const EPackageError& error) {
      return error.what();
    }
    return {};
  }
};

constexpr char kOdsType[] = "application/vnd.oasis.opendocument.spreadsheet";

TEST_F(ZipArchiveTest, ListsEntriesInOrderAndReadsStoredAndDeflated) {
  const std::string text(100000, 'x');
  auto archive = OpenBytes(TZipBytes()
                               .Add("mimetype", kOdsType, kStored)
                               .Add("content.xml", "<a>é</a>", kDeflated)
                               .Add("Pictures/big.txt", text, kDeflated)
                               .Bytes());
  // Entries keep the order they were added in, not a sorted one.
  ASSERT_EQ(archive->Entries().size(), 3u);
  EXPECT_EQ(archive->Entries()[0].Name, "mimetype");
  EXPECT_EQ(archive->Entries()[1].Name, "content.xml");
  // Size is the inflated size, 100000, not the deflated one.
  EXPECT_EQ(archive->Entries()[2].Size, text.size());
  // A budget of 100 is enough here: the type is 46 bytes and "<a>é</a>" is 8 bytes in UTF-8.
  EXPECT_EQ(archive->Read("mimetype", 100), kOdsType);
  EXPECT_EQ(archive->Read("content.xml", 100), "<a>é</a>");

  std::string streamed;
  size_t chunks = 0;
  // The budget of 1,048,576 bytes is above the 100000 the entry holds, so only the chunking is
  // under test.
  archive->Stream("Pictures/big.txt", 1 << 20, [&](std::string_view chunk) {
    streamed.append(chunk);
    ++chunks;
  });
  EXPECT_EQ(streamed, text);
  EXPECT_GE(chunks, 2u) << "a large entry comes in pieces, never all at once";
}

TEST_F(ZipArchiveTest, FindsByExactNameOrIgnoringCaseWhenAsked) {
  auto archive = OpenBytes(TZipBytes().Add("xl/workbook.xml", "w").Bytes());
  // Without the second argument the match is exact, and a missing name yields nullptr rather than
  // an error.
  EXPECT_EQ(archive->Find("XL/Workbook.xml"), nullptr);
  ASSERT_NE(archive->Find("XL/Workbook.xml", true), nullptr);
  EXPECT_EQ(archive->Find("XL/Workbook.xml", true)->Name, "xl/workbook.xml");
  EXPECT_EQ(archive->Find("xl/other.xml", true), nullptr);
  // Read, unlike Find, throws for a missing name and quotes it.
  EXPECT_THAT(ReadFailure(*archive, "xl/other.xml"), HasSubstr("no entry named \"xl/other.xml\""));
}

TEST_F(ZipArchiveTest, NamesDifferingOnlyInCaseAreAmbiguousWhenCaseIsIgnored) {
  auto archive = OpenBytes(TZipBytes().Add("xl/workbook.xml", "real").Add("XL/WORKBOOK.XML", "hidden").Bytes());
  // An exact read is unaffected by the other spelling.
  EXPECT_EQ(archive->Read("xl/workbook.xml", 100), "real");
  try {
    // Ignoring case, both names match, and Find throws instead of picking one.
    archive->Find("Xl/Workbook.xml", true);
    FAIL() << "an ambiguous name was resolved";
  } catch (const EPackageError& error) {
    EXPECT_THAT(error.what(), HasSubstr("several entries"));
  }
}

TEST_F(ZipArchiveTest, EmptyArchiveOpensWithNoEntries) {
  const std::string bytes = TZipBytes().Bytes();
  // 22 bytes is the size of a ZIP end-of-central-directory record with no comment, so the archive
  // is that record alone.
  ASSERT_EQ(bytes.size(), 22u);
  auto archive = OpenBytes(bytes);
  EXPECT_TRUE(archive->Entries().empty());
  // An empty archive starts with the end record's signature rather than a local header's, and it
  // is still accepted.
  EXPECT_TRUE(LooksLikeZip(File("empty.zip", bytes)));
}

TEST_F(ZipArchiveTest, LooksLikeZipReadsTheSignatureOnly) {
  EXPECT_TRUE(LooksLikeZip(File("a.zip", TZipBytes().Add("a", "b").Bytes())));
  EXPECT_FALSE(LooksLikeZip(File("a.csv", "Name,Phone\n")));
  // Two bytes are too few to hold a four-byte signature.
  EXPECT_FALSE(LooksLikeZip(File("short", "PK")));
  // A missing file answers false rather than throwing.
  EXPECT_FALSE(LooksLikeZip((FDir / "missing").string()));
}

// A highly compressible entry past the budget: refused at once when its
// declared size is honest, and after no more than it declares when the
// declaration lies. The sink never sees more than the budget.
TEST_F(ZipArchiveTest, ZipBombIsRefusedWithinTheBudget) {
  // 256 MiB is 268,435,456 bytes.
  constexpr uint64_t kInflated = uint64_t{256} << 20;  // 256 MiB of 'a' in about 256 KB
  const std::string bomb = DeflatedRun('a', kInflated);
  struct TCase {
    const char* Label;
    uint32_t Declared;
    const char* Message;
  };
  // 0xFFFFFFFE is 4,294,967,294, just under the 0xFFFFFFFF that ZIP reserves for Zip64 and already
  // over the 10,000,000-byte budget, so this declaration alone refuses the entry; the other two
  // declare far less than the data inflates to.
  for (const TCase& c : {TCase{"honest", 0xFFFFFFFEu, "inflates to more than 10.0 MB"},
                         TCase{"lying small", 1000, "other than its directory declares"},
                         TCase{"lying zero", 0, "other than its directory declares"}}) {
    SCOPED_TRACE(c.Label);
    // The deflated run is supplied as the entry's data, and c.Declared is written as its
    // uncompressed size.
    TZipBytesEntry entry{"content.xml", "", kDeflated, c.Declared, false, bomb};
    auto archive = OpenBytes(TZipBytes().Add(entry).Bytes());
    uint64_t received = 0;
    try {
      archive->Stream("content.xml", 10'000'000, [&](std::string_view chunk) { received += chunk.size(); });
      FAIL() << "the bomb was read";
    } catch (const EPackageError& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.Message));
    }
    // In the honest case nothing may reach the sink; for 1000 and 0, no more than the declared
    // size may.
    EXPECT_LE(received, c.Declared == 0xFFFFFFFEu ? 0u : c.Declared);
    // Read with the same budget must fail the same way as Stream.
    EXPECT_THAT(ReadFailure(*archive, "content.xml", 10'000'000), HasSubstr(c.Message));
  }
}

TEST_F(ZipArchiveTest, EntryInflatingShortOfItsDeclaredSizeIsDamaged) {
  // "<a/>" inflates to 4 bytes while 5000 are declared, so the data ends early.
  TZipBytesEntry entry{"content.xml", "<a/>", kDeflated, 5000, false, std::nullopt};
  auto archive = OpenBytes(TZipBytes().Add(entry).Bytes());
  EXPECT_THAT(ReadFailure(*archive, "content.xml"), HasSubstr("damaged"));
}

TEST_F(ZipArchiveTest, ChecksumMismatchIsDamaged) {
  std::string bytes = TZipBytes().Add("a.txt", "hello world", kStored).Bytes();
  // 30 is the fixed size of a ZIP local file header and "a.txt" adds 5, so offset 35 is the first
  // stored byte, 'h', now 'W'; the stored CRC no longer matches.
  bytes[30 + 5] = 'W';  // the stored data, past the local header and name
  // Open still succeeds: the data is only checked when it is read.
  auto archive = OpenBytes(bytes);
  EXPECT_THAT(ReadFailure(*archive, "a.txt"), HasSubstr("checksum"));
}

TEST_F(ZipArchiveTest, TruncatedArchiveIsRefusedWithASentence) {
  const std::string whole =
      TZipBytes().Add("mimetype", kOdsType, kStored).Add("content.xml", std::string(5000, 'z')).Bytes();
  // 0 leaves nothing, 4 only a signature, 40 stops inside the first entry, size - 30 removes the
  // 22-byte end record and part of the directory, and size - 1 drops the end record's last byte.
  for (size_t keep : {size_t{0}, size_t{4}, size_t{40}, whole.size() / 2, whole.size() - 30, whole.size() - 1}) {
    SCOPED_TRACE(keep);
    const std::string message = OpenFailure(whole.substr(0, keep));
    EXPECT_THAT(message, HasSubstr("\"a.zip\"")) << "the message names the file";
    // Either sentence is accepted, since each cut fails at a different point.
    EXPECT_THAT(message, ::testing::AnyOf(HasSubstr("cut short"), HasSubstr("damaged"))) << message;
  }
}

TEST_F(ZipArchiveTest, DirectoryClaimingMoreEntriesThanTheFileHoldsIsRefused) {
  std::string bytes = TZipBytes().Add("a", "b").Bytes();
  // The end record's two entry counts.
  for (size_t at : {bytes.size() - 14, bytes.size() - 12}) {
    // With no comment the end record is 22 bytes, so size - 14 and size - 12 are its offsets 8 and
    // 10, the entry counts on this disk and in total; both become 65535 in a file that holds one
    // entry.
    bytes[at] = '\xFF';
    bytes[at + 1] = '\xFF';
  }
  // The refusal comes at Open, not at a later read.
  EXPECT_THAT(OpenFailure(bytes), HasSubstr("damaged"));
}

TEST_F(ZipArchiveTest, SizeMarkingAMissingZip64FieldIsDamaged) {
  // 0xFFFFFFFF says the real size sits in a Zip64 extra field, and this entry has none.
  TZipBytesEntry entry{"content.xml", "<a/>", kDeflated, 0xFFFFFFFFu, false, std::nullopt};
  EXPECT_THAT(OpenFailure(TZipBytes().Add(entry).Bytes()), HasSubstr("damaged"));
}

TEST_F(ZipArchiveTest, DuplicateEntriesAreRefused) {
  const std::string message =
      OpenFailure(TZipBytes().Add("content.xml", "<a/>").Add("content.xml", "<evil/>").Bytes());
  // A duplicate name refuses the whole archive at Open, so neither content can be read under that
  // name.
  EXPECT_THAT(message, HasSubstr("two entries"));
}

// A hostile name is listed but never read; the other entries still are.
TEST_F(ZipArchiveTest, EntriesThatCouldLeaveThePackageAreNeverRead) {
  struct TCase {
    const char* Name;
    const char* Fault;
  };
  // "xl/.." climbs back to the package root itself and is refused like a name that leaves it.
  const TCase cases[] = {
      {"../evil.xml", "out of the package"},     {"a/../../evil.xml", "out of the package"},
      {"xl/..", "out of the package"},           {"/etc/passwd", "absolute path"},
      {"xl\\..\\evil.xml", "backslash"},         {"C:/evil.xml", "drive letter"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto archive = OpenBytes(TZipBytes().Add(c.Name, "evil").Add("content.xml", "<a/>").Bytes());
    // The hostile entry stays listed with its Fault set, so the count is still 2.
    ASSERT_EQ(archive->Entries().size(), 2u);
    EXPECT_THAT(archive->Entries()[0].Fault, HasSubstr(c.Fault));
    // The refusal comes at read time, unlike a duplicate name, which refuses the archive at Open.
    EXPECT_THAT(ReadFailure(*archive, c.Name), HasSubstr("it is not read"));
    EXPECT_EQ(archive->Read("content.xml", 100), "<a/>");
  }
  // Dots that are part of a name are not a way out.
  auto archive = OpenBytes(TZipBytes().Add("a/..b/c..", "fine").Bytes());
  // "..b" and "c.." hold dots, but neither is the component "..", so the name is read.
  EXPECT_EQ(archive->Read("a/..b/c..", 100), "fine");
}

TEST_F(ZipArchiveTest, EncryptedEntryIsListedButNotRead) {
  // The true field is what makes Entries()[1].Encrypted hold below.
  TZipBytesEntry secret{"content.xml", "<a/>", kStored, std::nullopt, true, std::nullopt};
  auto archive = OpenBytes(TZipBytes().Add("mimetype", kOdsType, kStored).Add(secret).Bytes());
  ASSERT_EQ(archive->Entries().size(), 2u);
  EXPECT_TRUE(archive->Entries()[1].Encrypted);
  EXPECT_THAT(ReadFailure(*archive, "content.xml"), HasSubstr("encrypted"));
  // An encrypted entry does not stop its neighbours from being read.
  EXPECT_EQ(archive->Read("mimetype", 100), kOdsType);
}

TEST_F(ZipArchiveTest, NotAnArchiveIsRefused) {
  EXPECT_THAT(OpenFailure("Name,Phone\nAda,123\n"), HasSubstr("not a complete ZIP archive"));
  // Even empty input yields a sentence naming the file.
  EXPECT_THAT(OpenFailure(""), HasSubstr("\"a.zip\""));
  try {
    // Opening by path: a file that does not exist is a package error, not an empty archive.
    TZipArchive::Open((FDir / "missing.zip").string());
    FAIL();
  } catch (const EPackageError& error) {
    EXPECT_THAT(error.what(), HasSubstr("cannot be opened"));
  }
}

// Two parts streamed at once, as a reader parsing one part on a thread of
// its own does.
TEST_F(ZipArchiveTest, TwoStreamsInterleaveOverOneArchive) {
  // 300000 bytes each, so the stream of a arrives in several chunks.
  const std::string a(300000, 'a');
  const std::string b(300000, 'b');
  auto archive = OpenBytes(TZipBytes().Add("a", a).Add("b", b).Bytes());
  std::string gotB;
  archive->Stream("a", 1 << 20, [&](std::string_view chunk) {
    // Every chunk of a must be only 'a', so reading b never disturbed it.
    EXPECT_EQ(chunk.find_first_not_of('a'), std::string_view::npos);
    // Reading b in full while a is mid-stream needs each read to keep its own position in the
    // file; the guard makes it happen once, on the first chunk.
    if (gotB.empty()) gotB = archive->Read("b", 1 << 20);
  });
  EXPECT_EQ(gotB, b);
}

}  // namespace
}  // namespace tabulon
