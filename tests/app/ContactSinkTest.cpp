// An export handed to a sink (an upload) instead of a file: the same
// contacts, byte for byte, one call per contact.
#include <gtest/gtest.h>

#include <regex>

#include "app/BatchConversion.h"
#include "app/ConverterTexts.h"
#include "platform/LocaleSettings.h"
#include "tests/app/FakeImport.h"
#include "tests/support/TempFolder.h"

namespace tabulon {
namespace {

class ContactSinkTest : public test::TempFolder {
 protected:
  ContactSinkTest() : FGrid(UsEnglishLocaleSettings()), FImport(FGrid), FLogic(FView, FGrid, FImport) {
    // More rows than one chunk of the export's two threads, with repeated
    // names, whose UIDs are rewritten after the encoding.
    std::vector<std::vector<std::u16string>> rows = {{u"Name", u"Mobile"}};
    for (int i = 0; i < 700; ++i) {
      const std::u16string n = FromNumber(i % 300);
      rows.push_back({u"Person " + n, u"+1 555 " + n});
    }
    rows.push_back({u"", u""});  // a row without data gives no contact
    FImport.AddBook("book.xls", test::TFakeSheet(rows));
  }

  static std::u16string FromNumber(int n) {
    const std::string text = std::to_string(n);
    return std::u16string(text.begin(), text.end());
  }

  std::u16string Run(const std::string& out) {
    TConversionRequest request{"book.xls", out, 1, {{u"LastName", u"Name"}, {u"Cell Phone", u"Mobile"}}};
    return RunConversion(FLogic, FView, request);
  }

  // The text without its REV lines: each export stamps its own time.
  static std::string WithoutRevisions(const std::string& text) {
    return std::regex_replace(text, std::regex("REV:[^\r]*\r\n"), "");
  }

  TCellGrid FGrid;
  test::TFakeImport FImport;
  TPlainView FView;
  TConverter FLogic;
};

TEST_F(ContactSinkTest, TheSinkGetsEachContactAsTheFileWouldHoldIt) {
  const std::string file = (FDir / "out.vcf").string();
  ASSERT_EQ(Run(file), kMsgSaved);
  std::vector<std::string> contacts;
  FLogic.SetContactSink([&contacts](std::string_view bytes) { contacts.emplace_back(bytes); });
  ASSERT_EQ(Run(""), kMsgSaved);
  ASSERT_EQ(contacts.size(), 700u);
  std::string joined;
  for (const std::string& contact : contacts) {
    EXPECT_TRUE(contact.starts_with("BEGIN:VCARD\r\n")) << contact;
    EXPECT_TRUE(contact.ends_with("END:VCARD\r\n")) << contact;
    EXPECT_EQ(contact.find("END:VCARD"), contact.size() - 11) << contact;
    joined += contact;
  }
  EXPECT_EQ(WithoutRevisions(joined), WithoutRevisions(test::Slurp(file)));
}

}  // namespace
}  // namespace tabulon
