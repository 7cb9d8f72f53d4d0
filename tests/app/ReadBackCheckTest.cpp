// What an export wrote, read back and held against what it meant: the
// writer's own cards read back as meant whatever their names hold and
// however the bytes come in pieces; a file whose contacts differ from what
// was meant is refused, naming the contact, and the file that was there is
// kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/ReadBackCheck.h"
#include "app/layout/ContactFiles.h"
#include "platform/TextEncoding.h"
#include "tests/support/TempFolder.h"
#include "vcard/Card.h"
#include "vcard/CardFileWriter.h"
#include "vcard/Contact.h"
#include "vcard/ContactItems.h"
#include "vcard/Errors.h"
#include "vcard/Writer.h"

namespace tabulon {
namespace {

namespace fs = std::filesystem;
using test::Slurp;

struct TCardOf {
  std::string Bytes;  // as the export writes it: the card and CR LF
  std::u16string Name;
  std::u16string Uid;
};

std::u16string UidOf(int n, TvCardVersion version) {
  const std::string hex = std::to_string(100000 + n);
  const std::u16string uuid = FromUtf8("0f0e0d0c-0b0a-5908-8706-000000" + hex);
  return version == vv40 ? u"urn:uuid:" + uuid : uuid;
}

// A contact of `fullName` (or, empty, of a family name and company), as
// the export's encoder writes it.
TCardOf Card(const std::u16string& fullName, TvCardVersion version, int n) {
  TvCard card;
  card.SetProdID(u"-//Test//ReadBack//EN");
  TvContact contact;
  contact.SetvCardVersion(version);
  if (fullName.empty()) {
    contact.SetCompany(u"ACME; Inc., \\ Paris");
  } else {
    contact.SetFullName(fullName);
  }
  contact.Emails().Add().SetEmailAddress(u"p" + FromUtf8(std::to_string(n)) + u"@example.org");
  contact.SetID(UidOf(n, version));
  TCardOf out;
  TvContactEncoder().Append(card, contact, out.Bytes);
  out.Name = FormattedName(contact);
  out.Uid = contact.ID();
  return out;
}

// Feeds `bytes` in pieces of `piece` bytes, then ends the file.
void Feed(TReadBackCheck& check, const std::string& bytes, size_t piece, int64_t contacts) {
  for (size_t at = 0; at < bytes.size(); at += piece) check.Read("out.vcf", std::string_view(bytes).substr(at, piece));
  check.FileEnd("out.vcf", contacts);
}

// Names that test the writer's escaping, folding and quoted-printable
// against the reader: each must read back as it was meant, in every
// version, whatever the pieces the file is read in.
TEST(ReadBackCheckTest, TheWritersCardsReadBackAsMeant) {
  std::vector<std::u16string> names = {
      u"Anna Smith",
      u"  padded name  ",
      u"M\u00fcller, J\u00fcrgen; Jr.",
      u"back\\slash \\n not a break",
      u"two\r\nlines",
      u"lone\rcarriage",
      u"=3D equals = sign=",
      u"END:VCARD",
      u"x\r\nEND:VCARD\r\nBEGIN:VCARD",
      u"\u65e5\u672c\u8a9e\u306e\u540d\u524d\U0001F600",
      u"",  // the company stands in
  };
  // Long names, folded or cut by soft line breaks at every place near a
  // line's end, with "END:VCARD" where a line might begin.
  for (int k = 40; k < 90; ++k) names.push_back(std::u16string(static_cast<size_t>(k), u'\u00e9') + u"=END:VCARD");
  for (int k = 40; k < 90; ++k) names.push_back(std::u16string(static_cast<size_t>(k), u'x') + u"\r\nEND:VCARD");
  for (const TvCardVersion version : {vv21, vv30, vv40}) {
    for (const size_t piece : {size_t{1}, size_t{7}, size_t{4096}}) {
      SCOPED_TRACE(testing::Message() << "version " << version << ", pieces of " << piece);
      TReadBackCheck check;
      std::string file;
      int n = 0;
      for (const std::u16string& name : names) {
        const TCardOf card = Card(name, version, ++n);
        check.Expect(n + 1, card.Name, card.Uid);
        file += card.Bytes;
      }
      EXPECT_NO_THROW(Feed(check, file, piece, n));
      EXPECT_EQ(check.Checked(), n);
    }
  }
}

// Files that do not hold what was meant, each refused with the contact
// named: what a writer and reader that part, a file cut short or changed
// on the way, look like.
TEST(ReadBackCheckTest, AFileThatDiffersFromWhatWasMeantIsRefused) {
  const TCardOf anna = Card(u"Anna Smith", vv30, 1);
  const TCardOf bob = Card(u"Bob Doe", vv30, 2);
  const std::string good = anna.Bytes + bob.Bytes;
  const auto replaced = [&](std::string_view from, std::string_view to) {
    std::string bytes = good;
    bytes.replace(bytes.find(from), from.size(), to);
    return bytes;
  };
  const std::string uuid = ToUtf8(bob.Uid);
  struct TCase {
    const char* What;
    std::string Bytes;
    std::string Said;
  };
  const std::vector<TCase> cases = {
      {"a name changed", replaced("FN:Bob Doe", "FN:Rob Doe"),
       "the contact of row 3, \"Bob Doe\" (UID " + uuid + "), reads back as \"Rob Doe\""},
      {"a UID changed", replaced(uuid, "0f0e0d0c-0b0a-5908-8706-999999999999"), "reads back as \"Bob Doe\""},
      {"a contact lost", anna.Bytes, "holds 1 contacts of the 2 written: the contact of row 3, \"Bob Doe\", is missing"},
      {"a contact too many", good + Card(u"Eve", vv30, 3).Bytes, "holds a contact that was not written, \"Eve\""},
      {"cut short", good.substr(0, good.size() - 20), "ends within the contact of row 3, \"Bob Doe\""},
      {"cut before the end of a contact", good.substr(0, good.find("END:VCARD", anna.Bytes.size())),
       "ends within the contact of row 3"},
      {"a date that does not exist", replaced("EMAIL", "BDAY:2021-02-30\r\nEMAIL"),
       "the contact of row 2, \"Anna Smith\", can't be read"},
      {"empty", "", "holds 0 contacts of the 2 written"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TReadBackCheck check;
    check.Expect(2, anna.Name, anna.Uid);
    check.Expect(3, bob.Name, bob.Uid);
    try {
      Feed(check, c.Bytes, 1000, 2);
      ADD_FAILURE() << "not refused";
    } catch (const EvFileError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("\"out.vcf\" does not read back as it was written"), std::string::npos) << message;
      EXPECT_NE(message.find(c.Said), std::string::npos) << message;
    }
  }
}

// The check in the export's files: a contact whose bytes are not what the
// export meant (a writer at fault) stops the export before that file takes
// its place. One file: the old one is kept whole. A file a contact: the
// files read back before it are in place, the contact's own file and
// those after keep their old content, and nothing of the earlier export is
// deleted. No temporary file is left.
class ReadBackFilesTest : public test::TempFolder {
 protected:
  // Writes the people through the files, checked; the `faulty`-th (from
  // 0; -1: none) is written with another's name in its bytes.
  void Export(TFileLayout layout, const std::vector<std::u16string>& people, int faulty, int64_t perFile = 0) {
    const std::string path = (layout == TFileLayout::Single ? FDir / "out.vcf" : FDir / "cards").string();
    TContactFiles files(path, layout, perFile);
    TReadBackCheck check;
    files.SetCheck(&check);
    int n = 0;
    for (const std::u16string& name : people) {
      const TCardOf card = Card(name, vv30, ++n);
      const TCardOf wrong = Card(u"Someone Else", vv30, n);
      check.Expect(n + 1, card.Name, card.Uid);
      files.Add(n - 1 == faulty ? wrong.Bytes : card.Bytes, card.Name, card.Uid);
      if (n % 2 == 0) files.ReadBack();
    }
    files.Finish();
  }
  std::set<std::string> Names(const fs::path& folder) const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
  }
};

TEST_F(ReadBackFilesTest, OneFileKeepsTheOldOne) {
  const std::string old = File("out.vcf", "old");
  for (const int faulty : {0, 2, 4}) {
    SCOPED_TRACE(faulty);
    EXPECT_THROW(Export(TFileLayout::Single, {u"Ann", u"Bob", u"Cy", u"Di", u"Ed"}, faulty), EvFileError);
    EXPECT_EQ(Slurp(old), "old");
    EXPECT_EQ(Names(FDir), std::set<std::string>{"out.vcf"});
  }
  Export(TFileLayout::Single, {u"Ann", u"Bob"}, -1);
  EXPECT_NE(Slurp(old).find("FN:Bob"), std::string::npos);
}

TEST_F(ReadBackFilesTest, AFileAContactKeepsTheOldFilesFromTheContactOn) {
  Export(TFileLayout::PerContact, {u"Ann", u"Bob", u"Cy", u"Di"}, -1);
  const std::string bobBefore = Slurp(FDir / "cards" / "Bob.vcf");
  try {
    Export(TFileLayout::PerContact, {u"Ann", u"Bob", u"Cy"}, 1);
    ADD_FAILURE() << "not refused";
  } catch (const EvFileError& e) {
    EXPECT_NE(std::string(e.what()).find("the contact of row 3, \"Bob\""), std::string::npos) << e.what();
  }
  EXPECT_EQ(Slurp(FDir / "cards" / "Bob.vcf"), bobBefore);
  // Di, which the failed export would have deleted, stays: so does the list
  // that names it.
  EXPECT_EQ(Names(FDir / "cards"),
            (std::set<std::string>{"Ann.vcf", "Bob.vcf", "Cy.vcf", "Di.vcf", "written-by-tabulon.json"}));
  EXPECT_NE(Slurp(FDir / "cards" / "written-by-tabulon.json").find("Di.vcf"), std::string::npos);
}

TEST_F(ReadBackFilesTest, SplitFilesKeepTheOldFileOfTheContact) {
  Export(TFileLayout::Split, {u"Ann", u"Bob", u"Cy", u"Di", u"Ed"}, -1, 2);
  const std::string second = Slurp(FDir / "cards-002.vcf");
  ASSERT_NE(second.find("FN:Cy"), std::string::npos);
  EXPECT_THROW(Export(TFileLayout::Split, {u"Ann", u"Bob", u"Cy", u"Di", u"Ed"}, 3, 2), EvFileError);
  EXPECT_EQ(Slurp(FDir / "cards-002.vcf"), second);
  EXPECT_EQ(Names(FDir), (std::set<std::string>{"cards-001.vcf", "cards-002.vcf", "cards-003.vcf",
                                                "cards-written-by-tabulon.json"}));
}

}  // namespace
}  // namespace tabulon
