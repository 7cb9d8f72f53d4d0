// The converter's export laid out as the settings say: a file per contact
// in a folder, files of N contacts, and the UID column; run again over the
// same folder, the export replaces and deletes its own files and never
// another's.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/BatchConversion.h"
#include "app/ConverterTexts.h"
#include "platform/LocaleSettings.h"
#include "platform/TextEncoding.h"
#include "tests/app/FakeImport.h"
#include "tests/support/TempFolder.h"
#include "vcard/Card.h"

namespace tabulon {
namespace {

namespace fs = std::filesystem;
using test::Slurp;
using test::TFakeSheet;

// Key, First, Last, Mail.
const std::vector<std::u16string> kHeader = {u"Key", u"First", u"Last", u"Mail"};

class ExportLayoutTest : public test::TempFolder {
 protected:
  ExportLayoutTest() : FGrid(UsEnglishLocaleSettings()), FImport(FGrid), FLogic(FView, FGrid, FImport) {}

  // Exports the rows (after the header) with `settings` to `out`; the
  // last message.
  std::u16string Export(std::vector<std::vector<std::u16string>> rows, const TExportSettings& settings,
                        const fs::path& out) {
    rows.insert(rows.begin(), kHeader);
    FImport.AddBook("book.xls", TFakeSheet(std::move(rows)));
    FLogic.SetExportSettings(settings);
    // "FirstName" fills the family name, "LastName" the given name.
    const TConversionRequest request{
        "book.xls", out.string(), 1, {{u"FirstName", u"Last"}, {u"LastName", u"First"}, {u"Email", u"Mail"}}};
    return RunConversion(FLogic, FView, request, &FCause);
  }

  static TExportSettings Layout(TFileLayout layout, int64_t perFile = 0, int32_t uidColumn = 0) {
    TExportSettings settings;
    settings.Layout = layout;
    settings.ContactsPerFile = perFile;
    settings.UidColumn = uidColumn;
    return settings;
  }

  static std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
  }

  // The formatted names and UIDs of the contacts of a file, in order.
  static std::vector<std::pair<std::string, std::string>> Contacts(const fs::path& file) {
    TvCard card;
    card.LoadFromFile(file.string());
    std::vector<std::pair<std::string, std::string>> contacts;
    for (int i = 0; i < card.vContacts().Count(); ++i) {
      const TvContact& c = card.vContacts().GetvContact(i);
      contacts.emplace_back(ToUtf8(c.FullName()), ToUtf8(c.ID()));
    }
    return contacts;
  }

  bool Noted(std::string_view part) const {
    for (const std::u16string& note : FLogic.ExportNotes()) {
      if (ToUtf8(note).find(part) != std::string::npos) return true;
    }
    return false;
  }

  TCellGrid FGrid;
  test::TFakeImport FImport;
  TPlainView FView;
  TConverter FLogic;
  std::u16string FCause;
};

TEST_F(ExportLayoutTest, AFilePerContactReplacesAndDeletesItsOwnFilesOnly) {
  const fs::path cards = FDir / "cards";
  fs::create_directories(cards);
  File("cards/notes.txt", "mine");
  File("cards/John Smith.vcf", "my own John");
  const TExportSettings perContact = Layout(TFileLayout::PerContact);
  ASSERT_EQ(Export({{u"K1", u"John", u"Smith", u"john@x.org"},
                    {u"K2", u"Jane", u"Doe", u"jane@x.org"},
                    {u"K3", u"Zo\u00eb", u"M\u00fcller", u""}},
                   perContact, cards),
            kMsgSaved)
      << ToUtf8(FCause);
  EXPECT_EQ(Names(cards), (std::set<std::string>{"notes.txt", "John Smith.vcf", "John Smith (2).vcf", "Jane Doe.vcf",
                                                 "Zo\u00eb M\u00fcller.vcf", "written-by-tabulon.json"}));
  ASSERT_EQ(Contacts(cards / "John Smith (2).vcf").size(), 1u);
  EXPECT_EQ(Contacts(cards / "John Smith (2).vcf")[0].first, "John Smith");
  EXPECT_TRUE(Noted("is a file this program did not write")) << ToUtf8(FView.Reports().back());
  // The notes go with the message the window shows.
  EXPECT_EQ(FView.Reports(), FLogic.ExportNotes());
  const auto john = Contacts(cards / "John Smith (2).vcf");

  // Again, Jane gone and Zoë renamed: their files go, the others are
  // replaced, the user's stay.
  ASSERT_EQ(Export({{u"K1", u"John", u"Smith", u"john@x.org"}, {u"K3", u"Zoe", u"M\u00fcller", u""}}, perContact,
                   cards),
            kMsgSaved);
  EXPECT_EQ(Names(cards), (std::set<std::string>{"notes.txt", "John Smith.vcf", "John Smith (2).vcf",
                                                 "Zoe M\u00fcller.vcf", "written-by-tabulon.json"}));
  EXPECT_EQ(Slurp(cards / "notes.txt"), "mine");
  EXPECT_EQ(Slurp(cards / "John Smith.vcf"), "my own John");
  EXPECT_TRUE(Noted("Jane Doe.vcf\" was deleted"));
  EXPECT_TRUE(Noted("Zo\u00eb M\u00fcller.vcf\" was deleted"));
  // John's file is his again, with his UID.
  EXPECT_EQ(Contacts(cards / "John Smith (2).vcf"), john);
}

TEST_F(ExportLayoutTest, FilesOfNContactsAreNamedAfterTheFileNamed) {
  const std::vector<std::vector<std::u16string>> three = {{u"K1", u"John", u"Smith", u"john@x.org"},
                                                          {u"K2", u"Jane", u"Doe", u"jane@x.org"},
                                                          {u"K3", u"Zoe", u"Roe", u""}};
  ASSERT_EQ(Export(three, Layout(TFileLayout::Split, 2), FDir / "out.vcf"), kMsgSaved) << ToUtf8(FCause);
  EXPECT_EQ(Names(FDir), (std::set<std::string>{"out-001.vcf", "out-002.vcf", "out-written-by-tabulon.json"}));
  const auto first = Contacts(FDir / "out-001.vcf");
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].first, "John Smith");
  EXPECT_EQ(first[1].first, "Jane Doe");
  ASSERT_EQ(Contacts(FDir / "out-002.vcf").size(), 1u);
  // One file's worth now: the second goes.
  ASSERT_EQ(Export({three[0]}, Layout(TFileLayout::Split, 2), FDir / "out.vcf"), kMsgSaved);
  EXPECT_EQ(Names(FDir), (std::set<std::string>{"out-001.vcf", "out-written-by-tabulon.json"}));
  EXPECT_TRUE(Noted("out-002.vcf\" was deleted"));
}

// With a UID column, a person renamed with a new e-mail keeps the UID; a
// blank key gives the UID of the name, which a rename changes.
TEST_F(ExportLayoutTest, TheUidColumnKeepsAContactsUidThroughARename) {
  const fs::path out = FDir / "out.vcf";
  const auto uids = [&](const std::vector<std::vector<std::u16string>>& rows, int32_t uidColumn) {
    EXPECT_EQ(Export(rows, Layout(TFileLayout::Single, 0, uidColumn), out), kMsgSaved) << ToUtf8(FCause);
    std::vector<std::string> all;
    for (const auto& [name, uid] : Contacts(out)) all.push_back(uid);
    return all;
  };
  const std::vector<std::vector<std::u16string>> before = {{u"K1", u"John", u"Smith", u"john@x.org"},
                                                           {u"", u"Jane", u"Doe", u"jane@x.org"}};
  const std::vector<std::vector<std::u16string>> after = {{u"K1", u"Johnny", u"Smith-Roe", u"j@y.org"},
                                                          {u"", u"Janet", u"Doe", u"jane@x.org"}};
  const std::vector<std::string> keyed = uids(before, 1);
  const std::vector<std::string> renamed = uids(after, 1);
  ASSERT_EQ(keyed.size(), 2u);
  ASSERT_EQ(renamed.size(), 2u);
  EXPECT_EQ(renamed[0], keyed[0]);
  EXPECT_NE(renamed[1], keyed[1]);
  // Without the column the blank key's row has the same UID, and the
  // renamed person another.
  const std::vector<std::string> plain = uids(before, 0);
  EXPECT_EQ(plain[1], keyed[1]);
  EXPECT_NE(uids(after, 0)[0], plain[0]);
}

// A UID column chosen for a wider sheet stops the export before anything
// is written.
TEST_F(ExportLayoutTest, AUidColumnTheSheetDoesNotHaveStopsTheExport) {
  const fs::path out = FDir / "out.vcf";
  EXPECT_EQ(Export({{u"K1", u"John", u"Smith", u"john@x.org"}}, Layout(TFileLayout::Single, 0, 9), out),
            kMsgErrorWriting);
  EXPECT_EQ(FCause, u"The UID column 9 is not a column of the sheet: its columns are 1 to 4.");
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace tabulon
