#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "VCardTestSupport.h"
#include "tests/support/TempFolder.h"
#include "vcard/Card.h"
#include "vcard/CardFileWriter.h"
#include "vcard/Errors.h"
#include "vcard/Writer.h"

namespace tabulon {
namespace {

namespace fs = std::filesystem;

using test::Slurp;

class SaveToFile : public test::TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    FCard.vContacts().Add().SetLastName(u"Lee");
    FCard.vContacts().GetvContact(0).SetUpdated(1);
  }

  std::string Expected() {
    std::ostringstream out;
    FCard.SaveToStream(out);
    return out.str();
  }
  size_t EntriesInDir() { return static_cast<size_t>(std::distance(fs::directory_iterator(FDir), {})); }

  TvCard FCard;
};

TEST_F(SaveToFile, WritesWhatTheStreamGets) {
  const fs::path target = FDir / "out.vcf";
  FCard.SaveToFile(target.string());
  EXPECT_EQ(Slurp(target), Expected());
  TvCard empty;
  empty.SaveToFile(target.string());
  EXPECT_EQ(fs::file_size(target), 0u);
  EXPECT_EQ(EntriesInDir(), 1u);
}

// The file is written while the contacts are encoded, in blocks: contacts
// that fill many blocks, and one larger than a block, come out whole.
TEST_F(SaveToFile, ContactsLargerThanTheWriteBlocks) {
  for (int i = 0; i < 4000; ++i) FCard.vContacts().Add().SetCompany(std::u16string(100, u'a' + i % 26));
  FCard.vContacts().Add().SetCompany(std::u16string(300000, u'\u00e9'));
  FCard.vContacts().Add().SetLastName(u"last");
  // Each REV fixed: the two writes compared may fall in different seconds.
  for (TvContact& c : FCard.vContacts()) c.SetUpdated(1);
  const fs::path target = FDir / "out.vcf";
  FCard.SaveToFile(target.string());
  EXPECT_GT(fs::file_size(target), size_t{1} << 20);
  EXPECT_EQ(Slurp(target), Expected());
  EXPECT_EQ(EntriesInDir(), 1u);
}

// A contact that can't be written stops the save before the old file is
// touched, whether earlier contacts were written out or not; a pipe gets
// nothing at all.
TEST_F(SaveToFile, ContactThatCannotBeWrittenKeepsTheOldFile) {
  for (int i = 0; i < 4000; ++i) FCard.vContacts().Add().SetCompany(std::u16string(100, u'x'));
  FCard.vContacts().Add().SetBirthDay(1e300);
  std::ostringstream stream;
  ASSERT_THROW(FCard.SaveToStream(stream), EvCardError);
  const fs::path target = FDir / "out.vcf";
  std::ofstream(target) << "old content";
  EXPECT_THROW(FCard.SaveToFile(target.string()), EvCardError);
  EXPECT_EQ(Slurp(target), "old content");
  EXPECT_EQ(EntriesInDir(), 1u) << "the temporary file is removed";

  const fs::path pipe = FDir / "pipe.vcf";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_THROW(FCard.SaveToFile(pipe.string()), EvCardError);
  char byte = 0;
  EXPECT_EQ(read(reader, &byte, 1), 0) << "no writer wrote to the pipe";
  close(reader);
}

// An encoder keeps the REV text of the contact before: each contact still
// gets its own time, whether it shares the one before or not, and a time
// that cannot be written fails every time, also right after a good one.
TEST_F(SaveToFile, EncoderWritesEachContactsOwnRevision) {
  TvContactEncoder encoder;
  const double june = 44000.5, july = 44030.25, bad = 1e300;
  for (const double time : {june, june, july, june, bad, june, bad, bad, july}) {
    SCOPED_TRACE(time);
    TvContact contact;
    contact.SetLastName(u"Lee");
    contact.SetUpdated(time);
    std::string got;
    if (time == bad) {
      EXPECT_THROW(encoder.Append(FCard, contact, got), EvCardError);
      continue;
    }
    encoder.Append(FCard, contact, got);
    std::string expected;
    AppendContactUtf8(FCard, contact, expected);
    EXPECT_EQ(got, expected + "\r\n");
  }
  TvContact contact;
  contact.SetUpdated(july);
  std::string got;
  encoder.Append(FCard, contact, got);
  EXPECT_NE(got.find("\r\nREV:2020-07-18T06:00:00Z\r\n"), std::string::npos) << got;
}

// Contacts written one at a time reach the file only at Commit: until then,
// and for good when the writer goes without one, the old file stays.
TEST_F(SaveToFile, StreamedContactsReplaceTheFileOnlyAtCommit) {
  const fs::path target = FDir / "out.vcf";
  std::ofstream(target) << "old content";
  {
    TvCardFileWriter writer(FCard, target.string());
    for (int i = 0; i < 4000; ++i) writer.Write(FCard.vContacts().GetvContact(0));
    EXPECT_EQ(Slurp(target), "old content");
  }
  EXPECT_EQ(Slurp(target), "old content");
  EXPECT_EQ(EntriesInDir(), 1u) << "the temporary file is removed";
  TvCardFileWriter writer(FCard, target.string());
  writer.Write(FCard.vContacts().GetvContact(0));
  writer.Commit();
  EXPECT_EQ(Slurp(target), Expected());
  EXPECT_EQ(EntriesInDir(), 1u);
  EXPECT_THROW(TvCardFileWriter(FCard, (FDir / "no" / "out.vcf").string()), EvFileError);
}

TEST_F(SaveToFile, FailedWriteKeepsTheOldFile) {
  const fs::path target = FDir / "out.vcf";
  std::ofstream(target) << "old content";
  // A file size limit makes the write itself fail, even for root.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 16;
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  FCard.vContacts().GetvContact(0).SetNote(TStringList());
  EXPECT_THROW(FCard.SaveToFile(target.string()), EvFileError);
  EXPECT_THROW(FCard.SaveToFile(target.string(), FCard.vContacts().GetvContact(0)), EvFileError);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(Slurp(target), "old content");
  EXPECT_EQ(EntriesInDir(), 1u) << "the temporary file is removed";
}

TEST_F(SaveToFile, ReplacedFileKeepsItsPermissions) {
  const fs::path target = FDir / "out.vcf";
  std::ofstream(target) << "old";
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  FCard.SaveToFile(target.string());
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Slurp(target), Expected());
}

// The mode is set after the owner: a change of owner clears set-id bits.
TEST_F(SaveToFile, ReplacedFileKeepsItsSetIdBits) {
  const fs::path target = FDir / "out.vcf";
  std::ofstream(target) << "old";
  const mode_t mode = S_ISUID | S_ISGID | 0755;
  ASSERT_EQ(chmod(target.c_str(), mode), 0);
  FCard.SaveToFile(target.string());
  struct stat st{};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, mode);
}

// The temporary name adds to the target's; a target whose name is near the
// limit of a name still gets saved.
TEST_F(SaveToFile, LongestFileNameCanBeSaved) {
  const fs::path target = FDir / (std::string(251, 'n') + ".vcf");
  FCard.SaveToFile(target.string());
  EXPECT_EQ(Slurp(target), Expected());
  EXPECT_EQ(EntriesInDir(), 1u);
}

TEST_F(SaveToFile, NewFileGetsTheUsualPermissions) {
  const mode_t mask = umask(022);
  FCard.SaveToFile((FDir / "new.vcf").string());
  umask(mask);
  EXPECT_EQ(fs::status(FDir / "new.vcf").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
}

TEST_F(SaveToFile, SymbolicLinkIsFollowed) {
  fs::create_directories(FDir / "real");
  const fs::path real = FDir / "real" / "book.vcf";
  std::ofstream(real) << "old";
  fs::create_symlink("real/book.vcf", FDir / "link.vcf");
  FCard.SaveToFile((FDir / "link.vcf").string());
  EXPECT_TRUE(fs::is_symlink(FDir / "link.vcf"));
  EXPECT_EQ(Slurp(real), Expected());
  // A link to a file not there yet creates that file.
  fs::create_symlink("real/later.vcf", FDir / "dangling.vcf");
  FCard.SaveToFile((FDir / "dangling.vcf").string());
  EXPECT_TRUE(fs::is_symlink(FDir / "dangling.vcf"));
  EXPECT_EQ(Slurp(FDir / "real" / "later.vcf"), Expected());
}

// A pipe (like a device: /dev/null, /dev/stdout) gets the bytes and stays
// a pipe; renaming a file over it would replace it.
TEST_F(SaveToFile, PipeIsWrittenToNotReplaced) {
  const fs::path pipe = FDir / "pipe.vcf";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  FCard.SaveToFile(pipe.string());
  EXPECT_TRUE(fs::is_fifo(pipe));
  std::string got(4096, '\0');
  const ssize_t n = read(reader, got.data(), got.size());
  close(reader);
  got.resize(n > 0 ? static_cast<size_t>(n) : 0);
  EXPECT_EQ(got, Expected());
  EXPECT_EQ(EntriesInDir(), 1u);
}

TEST_F(SaveToFile, FileThatCannotBeCreatedIsAnError) {
  const std::string missing = (FDir / "no" / "such" / "out.vcf").string();
  EXPECT_THROW(FCard.SaveToFile(missing), EvFileError);
  EXPECT_THROW(FCard.SaveToFile(missing, FCard.vContacts().GetvContact(0)), EvFileError);
  EXPECT_THROW(FCard.SaveToFile(FDir.string()), EvFileError);
  try {
    FCard.SaveToFile(missing);
  } catch (const EvFileError& e) {
    EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
  }
}

TEST_F(SaveToFile, OneContactInWindows1252) {
  TvContact& c = FCard.vContacts().GetvContact(0);
  c.SetFirstName(u"Zoé €");
  c.SetLastName(u"Ж");
  const fs::path target = FDir / "one.vcf";
  FCard.SaveToFile(target.string(), c);
  const std::string bytes = Slurp(target);
  EXPECT_NE(bytes.find("N:?;Zo\xE9 \x80;;;\r\n"), std::string::npos) << bytes;
  EXPECT_EQ(bytes.substr(bytes.size() - 11), "END:VCARD\r\n");
}

// What was appended reads back from the new file before it is in place,
// from where the last reading stopped, over pieces larger than the
// writer's blocks; a pipe gets only what will be written to it.
TEST_F(SaveToFile, WhatWasAppendedReadsBackBeforeCommit) {
  const std::string target = (FDir / "out.vcf").string();
  std::ofstream(target) << "old";
  TAtomicFile file(target);
  const std::string big(600 << 10, 'x');  // several pieces
  const auto readBack = [&file](int64_t& offset) {
    std::string read;
    file.ReadBack(offset, [&read](std::string_view piece) { read.append(piece); });
    return read;
  };
  int64_t offset = 0;
  file.Append("abc");
  EXPECT_EQ(readBack(offset), "abc");
  EXPECT_EQ(offset, 3);
  file.Append("de");
  file.Append(big);
  EXPECT_EQ(readBack(offset), "de" + big);
  EXPECT_EQ(readBack(offset), "");
  int64_t whole = 0;
  EXPECT_EQ(readBack(whole), "abcde" + big);
  EXPECT_EQ(Slurp(target), "old");
  file.Commit();
  EXPECT_EQ(Slurp(target), "abcde" + big);

  const fs::path fifo = FDir / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // so the writer may open it
  ASSERT_GE(reader, 0);
  TAtomicFile piped(fifo.string());
  piped.Append("to the pipe");
  int64_t at = 0;
  std::string read;
  piped.ReadBack(at, [&read](std::string_view piece) { read.append(piece); });
  EXPECT_EQ(read, "to the pipe");
  close(reader);
}

// Many files placed together: all new once committed, all old when the
// batch fails or is dropped, never a temporary file left.
TEST_F(SaveToFile, BatchPlacesEveryFileOrKeepsTheOldOnes) {
  for (const char* name : {"a.vcf", "b.vcf", "c.vcf"}) std::ofstream(FDir / name) << "old";
  {
    TAtomicFileBatch batch;
    batch.Add((FDir / "a.vcf").string(), "new a");
    batch.Add((FDir / "b.vcf").string(), "new b");
    EXPECT_EQ(Slurp(FDir / "a.vcf"), "old");
  }  // dropped
  EXPECT_EQ(Slurp(FDir / "a.vcf"), "old");
  EXPECT_EQ(EntriesInDir(), 3u);

  TAtomicFileBatch batch;
  batch.Add((FDir / "a.vcf").string(), "new a");
  batch.Add((FDir / "d.vcf").string(), "new d");
  batch.Commit();
  EXPECT_EQ(batch.Placed(), 2u);
  EXPECT_EQ(Slurp(FDir / "a.vcf"), "new a");
  EXPECT_EQ(Slurp(FDir / "d.vcf"), "new d");
  EXPECT_EQ(batch.Count(), 0u) << "ready for more";
  // A file that can't be written is not added; the others still wait.
  batch.Add((FDir / "b.vcf").string(), "newer b");
  {
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 16;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(batch.Add((FDir / "c.vcf").string(), std::string(100, 'c')), EvFileError);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
  }
  EXPECT_THROW(TAtomicFileBatch().Add((FDir / "no" / "x.vcf").string(), "x"), EvFileError);
  EXPECT_EQ(Slurp(FDir / "c.vcf"), "old");
  EXPECT_EQ(Slurp(FDir / "b.vcf"), "old");
  batch.Commit();
  EXPECT_EQ(Slurp(FDir / "b.vcf"), "newer b");
  EXPECT_EQ(EntriesInDir(), 4u) << "no temporary file is left";
}

}  // namespace
}  // namespace tabulon
