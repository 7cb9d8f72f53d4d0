// The files an export writes: one per contact or split, the list that lets
// the next export replace and delete its own files and nothing else, and
// the files left as they were when an export fails.
#include <gtest/gtest.h>

#include <csignal>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>

#include "app/layout/ContactFiles.h"
#include "platform/TextEncoding.h"
#include "tests/support/TempFolder.h"
#include "vcard/Errors.h"

namespace tabulon {
namespace {

namespace fs = std::filesystem;
using test::Slurp;
using TNoteKind = TContactFilesNote::TKind;

// One contact as handed to TContactFiles::Add: the bytes written for it, the name its file is
// named from, and the UID the list records beside that file.
struct TPerson {
  std::string Bytes;
  std::u16string Name;
  std::u16string Uid;
};

// Every test works inside FDir, the folder of test::TempFolder; the per-contact tests write into
// its "cards" subfolder.
class ContactFilesTest : public test::TempFolder {
 protected:
  fs::path Cards() const { return FDir / "cards"; }

  // Runs one whole export: constructs TContactFiles for the target, Adds each person in the given
  // order, then Finish returns what was written, deleted and noted. An empty path stands for the
  // cards folder. perFile only matters for Split, which refuses values below one.
  TContactFilesResult Export(const std::vector<TPerson>& people, TFileLayout layout = TFileLayout::PerContact,
                             int64_t perFile = 0, const fs::path& path = {}) {
    TContactFiles files((path.empty() ? Cards() : path).string(), layout, perFile);
    for (const TPerson& p : people) files.Add(p.Bytes, p.Name, p.Uid);
    return files.Finish();
  }

  // The names in the cards folder, sorted.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    // directory_iterator does not recurse, so a subfolder shows as one name, and names starting
    // with a dot are listed too, which is how leftover temporary files would show.
    for (const auto& entry : fs::directory_iterator(Cards())) names.insert(entry.path().filename().string());
    return names;
  }

  // The per-contact list is "written-by-tabulon.json"; a split export names its list after the
  // target's stem, e.g. "book-written-by-tabulon.json". parse throws on bad JSON, so every call
  // also checks that the list was written whole.
  nlohmann::json List(const std::string& name = "written-by-tabulon.json") const {
    return nlohmann::json::parse(Slurp(Cards() / name));
  }

  static bool HasNote(const TContactFilesResult& result, TNoteKind kind) {
    for (const TContactFilesNote& note : result.Notes) {
      if (note.Kind == kind) return true;
    }
    return false;
  }
};

TEST_F(ContactFilesTest, OneFilePerContactWithItsListLast) {
  // Four ways a file name is chosen: "Anna" as given; "ANNA" clashes with "Anna" when case is
  // ignored, so it gets " (2)"; an empty name falls back to the UID without its "urn:uuid:"
  // prefix; the device name "CON" gets a trailing "_".
  const TContactFilesResult result = Export({{"A1", u"Anna", u"u-anna"},
                                             {"A2", u"ANNA", u"u-anna-2"},
                                             {"N1", u"", u"urn:uuid:7d1c"},
                                             {"C1", u"CON", u"u-con"}});
  EXPECT_EQ(Names(), (std::set<std::string>{"Anna.vcf", "ANNA (2).vcf", "7d1c.vcf", "CON_.vcf",
                                            "written-by-tabulon.json"}));
  EXPECT_EQ(Slurp(Cards() / "Anna.vcf"), "A1");
  EXPECT_EQ(Slurp(Cards() / "ANNA (2).vcf"), "A2");
  EXPECT_EQ(Slurp(Cards() / "7d1c.vcf"), "N1");
  // result.Files keeps the order of the Add calls, so index 1 is the second contact.
  ASSERT_EQ(result.Files.size(), 4u);
  EXPECT_EQ(result.Files[1].Name, "ANNA (2).vcf");
  EXPECT_EQ(result.Files[1].Uid, "u-anna-2");
  EXPECT_TRUE(result.Notes.empty());
  // The list carries version 1 and, per file in the same order, its bare name and its UID.
  const nlohmann::json list = List();
  EXPECT_EQ(list["version"], 1);
  ASSERT_EQ(list["files"].size(), 4u);
  EXPECT_EQ(list["files"][2]["name"], "7d1c.vcf");
  EXPECT_EQ(list["files"][2]["uid"], "urn:uuid:7d1c");
}

TEST_F(ContactFilesTest, NextExportReplacesAndDeletesOnlyItsOwnFiles) {
  // Bob's file is named in the first export's list but is missing from the second export, so it is
  // deleted. notes.txt and Dora.vcf were never listed, so they stay untouched.
  Export({{"A1", u"Anna", u"1"}, {"B1", u"Bob", u"2"}, {"C1", u"Carl", u"3"}});
  File("cards/notes.txt", "mine");
  File("cards/Dora.vcf", "my own card");
  const TContactFilesResult result = Export({{"A2", u"Anna", u"1"}, {"C2", u"Carl", u"3"}, {"D2", u"Eve", u"4"}});
  EXPECT_EQ(Names(), (std::set<std::string>{"Anna.vcf", "Carl.vcf", "Eve.vcf", "Dora.vcf", "notes.txt",
                                            "written-by-tabulon.json"}));
  EXPECT_EQ(Slurp(Cards() / "Anna.vcf"), "A2");
  EXPECT_EQ(Slurp(Cards() / "Dora.vcf"), "my own card");
  EXPECT_EQ(Slurp(Cards() / "notes.txt"), "mine");
  // Deleted holds full paths, not the bare names that result.Files holds.
  EXPECT_EQ(result.Deleted, std::vector<std::string>{(Cards() / "Bob.vcf").string()});
  EXPECT_EQ(List()["files"].size(), 3u);
}

TEST_F(ContactFilesTest, FileOfTheSameNameNotOursIsNeverOverwritten) {
  fs::create_directories(Cards());
  // "anna.VCF" matches "Anna.vcf" when the case of both the name and the extension is ignored. It
  // is not in any list, so the contact moves to "Anna (2).vcf" and a NameTaken note is given.
  File("cards/anna.VCF", "the user's Anna");
  const auto run = [&] { return Export({{"A1", u"Anna", u"1"}, {"B1", u"Bob", u"2"}}); };
  const TContactFilesResult first = run();
  EXPECT_EQ(Slurp(Cards() / "anna.VCF"), "the user's Anna");
  EXPECT_EQ(Slurp(Cards() / "Anna (2).vcf"), "A1");
  EXPECT_TRUE(HasNote(first, TNoteKind::NameTaken));
  // Run after run the same names, the user's file still untouched.
  const TContactFilesResult second = run();
  // On the second run "Anna (2).vcf" is listed as ours, so it is reused rather than pushed on to "
  // (3)", and nothing is deleted.
  EXPECT_EQ(second.Files[0].Name, "Anna (2).vcf");
  EXPECT_TRUE(second.Deleted.empty());
  EXPECT_EQ(Slurp(Cards() / "anna.VCF"), "the user's Anna");
  // anna.VCF, Anna (2).vcf, Bob.vcf and the list.
  EXPECT_EQ(Names().size(), 4u);
}

// A name now written in another case replaces the old file rather than
// leaving both.
TEST_F(ContactFilesTest, NameInAnotherCaseReplacesTheOldFile) {
  Export({{"A1", u"anna", u"1"}});
  const TContactFilesResult result = Export({{"A2", u"Anna", u"1"}});
  EXPECT_EQ(Slurp(Cards() / "Anna.vcf"), "A2");
  EXPECT_EQ(Names(), (std::set<std::string>{"Anna.vcf", "written-by-tabulon.json"}));
  // The listed "anna.vcf" counts once in Deleted, and only the new spelling is left.
  EXPECT_TRUE(result.Deleted.size() == 1u);
}

// macOS may list in NFD a name written in NFC: still our file, not another's.
TEST_F(ContactFilesTest, OurFileListedInAnotherNormalFormIsStillOurs) {
  Export({{"M1", u"M\u00FCller", u"1"}});
  // The file is renamed to the decomposed form, u followed by a combining diaeresis. The second
  // export must still match it to the composed name in the list.
  fs::rename(Cards() / "M\u00FCller.vcf", Cards() / "Mu\u0308ller.vcf");
  const TContactFilesResult result = Export({{"M2", u"M\u00FCller", u"1"}});
  ASSERT_EQ(result.Files.size(), 1u);
  EXPECT_EQ(result.Files[0].Name, "M\u00FCller.vcf");
  EXPECT_FALSE(HasNote(result, TNoteKind::NameTaken));
}

TEST_F(ContactFilesTest, LinksAreNeverFollowed) {
  Export({{"B1", u"Bob", u"2"}});
  File("secret.txt", "secret");
  fs::remove(Cards() / "Bob.vcf");
  // Bob.vcf is listed as ours but is now a link. Anna.vcf was never listed, so it counts as
  // another's file and forces " (2)".
  fs::create_symlink(FDir / "secret.txt", Cards() / "Bob.vcf");   // was ours, now a link
  fs::create_symlink(FDir / "secret.txt", Cards() / "Anna.vcf");  // never ours
  const TContactFilesResult result = Export({{"A2", u"Anna", u"1"}, {"C2", u"Carl", u"3"}});
  // The target is unchanged, so no write or delete went through either link.
  EXPECT_EQ(Slurp(FDir / "secret.txt"), "secret");
  EXPECT_TRUE(fs::is_symlink(Cards() / "Bob.vcf")) << "a link is not deleted";
  EXPECT_TRUE(fs::is_symlink(Cards() / "Anna.vcf"));
  EXPECT_EQ(Slurp(Cards() / "Anna (2).vcf"), "A2");
  // The export still succeeds, and the listed entry that turned into a link is reported as a
  // ListProblem note.
  EXPECT_TRUE(HasNote(result, TNoteKind::ListProblem));
}

TEST_F(ContactFilesTest, ListThatIsALinkIsNeitherReadNorReplaced) {
  fs::create_directories(Cards());
  File("cards/victim.vcf", "keep me");
  // A forged list naming victim.vcf. If it were read, victim.vcf would be deleted as "ours".
  const std::string forged = R"({"version": 1, "files": [{"name": "victim.vcf"}]})";
  File("elsewhere.json", forged);
  fs::create_symlink(FDir / "elsewhere.json", Cards() / "written-by-tabulon.json");
  const TContactFilesResult result = Export({{"Z1", u"Zed", u"9"}});
  EXPECT_EQ(Slurp(Cards() / "victim.vcf"), "keep me");
  EXPECT_EQ(Slurp(FDir / "elsewhere.json"), forged);
  // Since the link is neither written through nor replaced, the list cannot be saved; the
  // ListNotSaved note says so.
  EXPECT_TRUE(fs::is_symlink(Cards() / "written-by-tabulon.json"));
  EXPECT_TRUE(HasNote(result, TNoteKind::ListProblem));
  EXPECT_TRUE(HasNote(result, TNoteKind::ListNotSaved));
}

// A list that is not ours to trust deletes and replaces nothing, whatever
// it names, and the export still writes its contacts.
TEST_F(ContactFilesTest, HostileListsTouchNothing) {
  // Arrays opened 100000 deep and never closed. This list must be rejected like any other
  // unreadable one, without the export failing.
  const std::string deep = R"({"version": 1, "files": )" + std::string(100000, '[');
  // Each case is either unparsable, of the wrong shape or version, or names entries that are not
  // plain ".vcf" files directly in the folder: paths leaving it, subfolder paths, other
  // extensions, hidden names, a folder, a device name, entries that are not objects, and a name
  // hidden inside a uid.
  const std::string cases[] = {
      "not JSON {",
      "",
      "[]",
      "\"files\"",
      deep,
      R"({"version": 2, "files": [{"name": "victim.vcf"}]})",
      R"({"version": 1})",
      R"({"version": 1, "files": "victim.vcf"})",
      R"({"version": 1, "files": [{"name": "../outside.vcf"}, {"name": "/tmp/x/outside.vcf"}]})",
      R"({"version": 1, "files": [{"name": "sub/inner.vcf"}, {"name": "sub\\inner.vcf"}]})",
      R"({"version": 1, "files": [{"name": "victim.txt"}, {"name": ".hidden.vcf"}, {"name": "sub"}]})",
      R"({"version": 1, "files": [{"name": "CON.vcf"}, {"name": 5}, {"uid": "x"}, "victim.vcf", ["victim.vcf"]]})",
      R"({"version": 1, "files": [{"name": "Zed.vcf", "uid": {"name": "victim.vcf"}}]})",
  };
  for (const std::string& list : cases) {
    SCOPED_TRACE(list.substr(0, 100));
    // The whole tree is rebuilt for each case, so one case's deletions or rewritten list cannot
    // carry over to the next.
    fs::remove_all(FDir);
    fs::create_directories(Cards() / "sub");
    File("outside.vcf", "outside");
    File("cards/victim.vcf", "victim");
    File("cards/victim.txt", "victim");
    File("cards/.hidden.vcf", "hidden");
    File("cards/CON.vcf", "device");
    File("cards/sub/inner.vcf", "inner");
    File("cards/written-by-tabulon.json", list);
    const TContactFilesResult result = Export({{"Z1", u"Zed", u"9"}});
    EXPECT_TRUE(result.Deleted.empty());
    EXPECT_EQ(Slurp(FDir / "outside.vcf"), "outside");
    // Every name any case points at survives; Zed.vcf is the only file added.
    EXPECT_EQ(Names(), (std::set<std::string>{".hidden.vcf", "CON.vcf", "sub", "victim.txt", "victim.vcf",
                                              "Zed.vcf", "written-by-tabulon.json"}));
    EXPECT_EQ(Slurp(Cards() / "sub/inner.vcf"), "inner");
    EXPECT_EQ(Slurp(Cards() / "Zed.vcf"), "Z1");
    // Only the last case mentions "Zed.vcf", the very file this export writes anyway, so there the
    // test does not require a ListProblem note.
    if (list.find("Zed.vcf") == std::string::npos) {
      EXPECT_TRUE(HasNote(result, TNoteKind::ListProblem));
    }
    // The list is ours again, naming only what was written.
    EXPECT_EQ(List()["files"], nlohmann::json::parse(R"([{"name": "Zed.vcf", "uid": "9"}])"));
  }
}

// A pipe in the list's place would block a reader that waits for data.
TEST_F(ContactFilesTest, ListThatIsAPipeDoesNotStopTheExport) {
  fs::create_directories(Cards());
  // A named pipe takes the list's place. The ASSERT stops the test if the pipe cannot be made.
  ASSERT_EQ(mkfifo((Cards() / "written-by-tabulon.json").c_str(), 0600), 0);
  const TContactFilesResult result = Export({{"Z1", u"Zed", u"9"}});
  EXPECT_EQ(Slurp(Cards() / "Zed.vcf"), "Z1");
  // The pipe is still there, neither replaced nor removed, hence the ListNotSaved note.
  EXPECT_TRUE(fs::is_fifo(Cards() / "written-by-tabulon.json"));
  EXPECT_TRUE(HasNote(result, TNoteKind::ListProblem));
  EXPECT_TRUE(HasNote(result, TNoteKind::ListNotSaved));
}

TEST_F(ContactFilesTest, ListTooLargeIsNotRead) {
  fs::create_directories(Cards());
  File("cards/victim.vcf", "victim");
  File("cards/written-by-tabulon.json", R"({"version": 1, "files": [{"name": "victim.vcf"}]})");
  // resize_file pads the valid JSON with zero bytes to one byte past the limit. The size alone
  // must stop the read, so victim.vcf survives even though the list's start names it.
  fs::resize_file(Cards() / "written-by-tabulon.json", kMaxWrittenListBytes + 1);  // sparse
  const TContactFilesResult result = Export({{"Z1", u"Zed", u"9"}});
  EXPECT_EQ(Slurp(Cards() / "victim.vcf"), "victim");
  EXPECT_TRUE(HasNote(result, TNoteKind::ListProblem));
}

TEST_F(ContactFilesTest, SplitFilesHoldAtMostNContacts) {
  // Example: seven contacts at three per file give "123", "456" and "7". No contacts give no file
  // and an empty list.
  const struct {
    int Contacts;
    int64_t PerFile;
    // Contact i's bytes are the digit i, so each string is the concatenation of its file's
    // contacts.
    std::vector<std::string> Files;  // the contacts of each, as bytes
  } cases[] = {
      {0, 3, {}},
      {1, 1, {"1"}},
      {3, 3, {"123"}},
      {4, 3, {"123", "4"}},
      {7, 3, {"123", "456", "7"}},
      {5, 1, {"1", "2", "3", "4", "5"}},
  };
  for (const auto& c : cases) {
    // Reset for each case; otherwise the previous case's list would delete its files and change
    // result.Deleted.
    fs::remove_all(Cards());
    fs::create_directories(Cards());
    std::vector<TPerson> people;
    for (int i = 1; i <= c.Contacts; ++i) people.push_back({std::to_string(i), u"P", u"u"});
    const TContactFilesResult result = Export(people, TFileLayout::Split, c.PerFile, Cards() / "book.vcf");
    ASSERT_EQ(result.Files.size(), c.Files.size()) << c.Contacts << "/" << c.PerFile;
    for (size_t f = 0; f < c.Files.size(); ++f) {
      // A three-digit index after the target's stem. Building it as "00" plus one digit holds only
      // for the under ten files these cases make.
      const std::string name = "book-00" + std::to_string(f + 1) + ".vcf";
      EXPECT_EQ(result.Files[f].Name, name);
      // Each contact is one byte, so the string's length is the file's contact count.
      EXPECT_EQ(result.Files[f].Contacts, static_cast<int64_t>(c.Files[f].size()));
      EXPECT_EQ(Slurp(Cards() / name), c.Files[f]);
    }
    EXPECT_EQ(List("book-written-by-tabulon.json")["files"].size(), c.Files.size());
  }
}

TEST_F(ContactFilesTest, SplitOfFewerThanOneContactIsRefused) {
  // Zero, negative, and the most negative int64 are all refused in the constructor.
  for (const int64_t perFile : {int64_t{0}, int64_t{-1}, INT64_MIN}) {
    EXPECT_THROW(TContactFiles((FDir / "book.vcf").string(), TFileLayout::Split, perFile),
                 std::invalid_argument);
  }
  // The refusal comes before anything is created in the folder.
  EXPECT_TRUE(fs::is_empty(FDir));
}

TEST_F(ContactFilesTest, SplitExportsBesideEachOtherKeepTheirOwnFiles) {
  fs::create_directories(Cards());
  const std::vector<TPerson> four = {{"1", u"", u""}, {"2", u"", u""}, {"3", u"", u""}, {"4", u"", u""}};
  // Each split target keeps its own list named after its stem, so a's export only ever deletes
  // files a's list names.
  Export(four, TFileLayout::Split, 2, Cards() / "a.vcf");
  Export(four, TFileLayout::Split, 2, Cards() / "b.vcf");
  // Fewer contacts: a's last file goes, b's files stay.
  const TContactFilesResult result = Export({{"9", u"", u""}}, TFileLayout::Split, 2, Cards() / "a.vcf");
  EXPECT_EQ(result.Deleted, std::vector<std::string>{(Cards() / "a-002.vcf").string()});
  EXPECT_EQ(Names(), (std::set<std::string>{"a-001.vcf", "b-001.vcf", "b-002.vcf", "a-written-by-tabulon.json",
                                            "b-written-by-tabulon.json"}));
  EXPECT_EQ(Slurp(Cards() / "a-001.vcf"), "9");
  // A folder named: "contacts-001.vcf"..., around a file not ours.
  File("cards/Contacts-002.vcf", "the user's");
  // With a folder as the target, split files are named "contacts-NNN.vcf". Four contacts at three
  // per file give "123" and "4". The user's "Contacts-002.vcf" clashes when case is ignored, so
  // the second file becomes "contacts-002 (2).vcf".
  const TContactFilesResult inFolder = Export(four, TFileLayout::Split, 3, Cards());
  EXPECT_EQ(Slurp(Cards() / "contacts-001.vcf"), "123");
  EXPECT_EQ(Slurp(Cards() / "contacts-002 (2).vcf"), "4");
  EXPECT_EQ(Slurp(Cards() / "Contacts-002.vcf"), "the user's");
  EXPECT_TRUE(HasNote(inFolder, TNoteKind::NameTaken));
}

TEST_F(ContactFilesTest, SingleFileIsReplacedAtFinish) {
  File("out.vcf", "old");
  {
    TContactFiles files((FDir / "out.vcf").string(), TFileLayout::Single);
    files.Add("A", u"Anna", u"1");
    files.Add("B", u"Bob", u"2");
    // The target still holds its old bytes while contacts are added; Finish replaces it whole.
    EXPECT_EQ(Slurp(FDir / "out.vcf"), "old");
    const TContactFilesResult result = files.Finish();
    ASSERT_EQ(result.Files.size(), 1u);
    // Here Name is the full target path, not a bare name as in the per-contact layout.
    EXPECT_EQ(result.Files[0].Name, (FDir / "out.vcf").string());
  }
  EXPECT_EQ(Slurp(FDir / "out.vcf"), "AB");
  {
    TContactFiles files((FDir / "out.vcf").string(), TFileLayout::Single);
    files.Add("C", u"Carl", u"3");
  }  // failed: never finished
  EXPECT_EQ(Slurp(FDir / "out.vcf"), "AB");
  // FDir holds only out.vcf: the single layout leaves no list and no temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(FDir), fs::directory_iterator()), 1);
}

// Makes every write past 16 bytes fail, even for root, while it lives.
class TFileSizeLimit {
 public:
  TFileSizeLimit() {
    // Only the soft limit is lowered, so restoring FOld needs no privilege.
    getrlimit(RLIMIT_FSIZE, &FOld);
    rlimit small = FOld;
    small.rlim_cur = 16;
    FPrevious = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FPrevious);
  }

 private:
  rlimit FOld{};
  void (*FPrevious)(int) = nullptr;
};

TEST_F(ContactFilesTest, FailureMidWayLeavesTheOldFilesAndForgetsNone) {
  // Bob and Carl start out as listed files of the first export.
  Export({{"A1", u"Anna", u"1"}, {"B1", u"Bob", u"2"}, {"C1", u"Carl", u"3"}});
  {
    TContactFiles files(Cards().string(), TFileLayout::PerContact);
    files.Add("A2", u"Anna", u"1");
    // Enough contacts that some are already in place when the export fails.
    for (int i = 0; i < 300; ++i) files.Add("P", u"P" + FromUtf8(std::to_string(i)), u"p");
    TFileSizeLimit limit;
    // The 100-byte contact exceeds the 16-byte limit, so Add throws and the scope ends without
    // Finish.
    EXPECT_THROW(files.Add(std::string(100, 'b'), u"Bob", u"2"), EvFileError);
  }
  EXPECT_EQ(Slurp(Cards() / "Bob.vcf"), "B1") << "the old file stays whole";
  EXPECT_EQ(Slurp(Cards() / "Carl.vcf"), "C1") << "nothing is deleted";
  const std::set<std::string> names = Names();
  // Example: with 120 P files in place there are 124 names, so placed is 120.
  const size_t placed = names.size() - 4;  // Anna, Bob, Carl and the list
  EXPECT_GT(placed, 0u);
  EXPECT_LT(placed, 300u) << "the files not yet in place are dropped";
  // A name starting with a dot would be a leftover temporary file.
  for (const std::string& name : names) EXPECT_NE(name[0], '.') << "no temporary file is left";
  // The list names every file ours, so the next export deletes them.
  const TContactFilesResult result = Export({{"A3", u"Anna", u"1"}});
  EXPECT_EQ(Names(), (std::set<std::string>{"Anna.vcf", "written-by-tabulon.json"}));
  EXPECT_EQ(result.Deleted.size(), 2 + placed);
}

TEST_F(ContactFilesTest, SplitFailureMidFileKeepsThatFileAsItWas) {
  fs::create_directories(Cards());
  const fs::path book = Cards() / "book.vcf";
  // This first export writes book-001 holding "12" and book-002 holding "34".
  Export({{"1", u"", u""}, {"2", u"", u""}, {"3", u"", u""}, {"4", u"", u""}}, TFileLayout::Split, 2, book);
  {
    TContactFiles files(book.string(), TFileLayout::Split, 2);
    files.Add("a", u"", u"");
    files.Add("b", u"", u"");
    // "a" and "b" fill book-001, which is put in place. "c" begins book-002, which is never
    // completed, so the old book-002 stays as it was.
    files.Add("c", u"", u"");
    // The export fails before its last contact.
  }
  EXPECT_EQ(Slurp(Cards() / "book-001.vcf"), "ab");
  EXPECT_EQ(Slurp(Cards() / "book-002.vcf"), "34");
  EXPECT_EQ(Names(), (std::set<std::string>{"book-001.vcf", "book-002.vcf", "book-written-by-tabulon.json"}));
}

// Only the exact lower-case names are known; any other spelling and the empty string give nullopt.
TEST(FileLayoutFromNameTest, KnowsTheLayouts) {
  EXPECT_EQ(FileLayoutFromName("single"), TFileLayout::Single);
  EXPECT_EQ(FileLayoutFromName("per-contact"), TFileLayout::PerContact);
  EXPECT_EQ(FileLayoutFromName("split"), TFileLayout::Split);
  EXPECT_EQ(FileLayoutFromName("Single"), std::nullopt);
  EXPECT_EQ(FileLayoutFromName(""), std::nullopt);
}

}  // namespace
}  // namespace tabulon
