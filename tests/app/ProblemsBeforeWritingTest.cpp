// The window lists the rows' problems before anything is written: "Export
// anyway" writes the file, "Cancel" leaves the old one as it was; a strict
// export writes nothing and says why without asking; a sheet without
// problems is written without a question.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ComboItems.h"
#include "app/Converter.h"
#include "app/ConverterTexts.h"
#include "app/PlainView.h"
#include "platform/LocaleSettings.h"
#include "platform/TextEncoding.h"
#include "tests/app/FakeImport.h"
#include "tests/support/TempFolder.h"

namespace tabulon {
namespace {

using test::TFakeSheet;
using Rows = std::vector<std::vector<std::u16string>>;

// A view whose user answers the list of problems as told.
class TAskingView : public TPlainView {
 public:
  bool ConfirmProblems(const std::vector<TRowProblem>& problems) override {
    Asked.push_back(problems);
    return Answer;
  }
  bool Answer = true;
  std::vector<std::vector<TRowProblem>> Asked;
};

class ProblemsBeforeWritingTest : public test::TempFolder {
 protected:
  ProblemsBeforeWritingTest() : FGrid(UsEnglishLocaleSettings()), FImport(FGrid), FLogic(FView, FGrid, FImport) {
    FLogic.SetCatalogueFields(true);
    FImport.AddBook("people.csv", TFakeSheet(Rows{{u"Name", u"Mail"},
                                                  {u"Ann", u"ann@acme.example"},
                                                  {u"Bob", u"bob at acme"}}));
    FImport.AddBook("fine.csv", TFakeSheet(Rows{{u"Name", u"Mail"}, {u"Ann", u"ann@acme.example"}}));
  }
  std::string Out() const { return (FDir / "out.vcf").string(); }
  void Export(const std::string& book) {
    FView.ChooseFile(book);
    FLogic.Button1Click();
    for (const auto& [col, field] : {std::pair{1, u"Given Name"}, std::pair{2, u"Work Email"}}) {
      // Champs offers the columns not paired yet.
      for (int i = 0; i < FView.Champs().Count(); ++i)
        if (ColumnNumber(ColumnOfItem(FView.Champs().Item(i))) == col) FView.Champs().SetItemIndex(i);
      FView.Carte().SetItemIndex(FindItem(FView.Carte(), field));
      FLogic.Button2Click();
    }
    FView.SetSauverFileName(Out());
    FView.ClearMessages();
    FLogic.Button3Click();
  }

  TCellGrid FGrid;
  test::TFakeImport FImport;
  TAskingView FView;
  TConverter FLogic;
};

TEST_F(ProblemsBeforeWritingTest, CancelLeavesTheOldFileAndExportAnywayWrites) {
  test::TempFolder::File("out.vcf", "old\n");
  FView.Answer = false;
  Export("people.csv");
  ASSERT_EQ(FView.Asked.size(), 1u);
  ASSERT_EQ(FView.Asked[0].size(), 1u);
  EXPECT_EQ(FView.Asked[0][0].Row, 3);
  EXPECT_EQ(FView.Asked[0][0].Column, 2);
  EXPECT_EQ(ToUtf8(FView.Asked[0][0].Field), "Work Email");
  EXPECT_TRUE(FView.Messages().empty());
  EXPECT_EQ(test::Slurp(Out()), "old\n");
  EXPECT_EQ(FLogic.ExportFindings().Written, 0);

  FView.Answer = true;
  Export("people.csv");
  ASSERT_EQ(FView.Asked.size(), 2u);
  ASSERT_FALSE(FView.Messages().empty());
  EXPECT_EQ(FView.Messages().back(), kMsgSaved);
  EXPECT_NE(test::Slurp(Out()).find("bob at acme"), std::string::npos);
  EXPECT_EQ(FLogic.ExportFindings().Written, 2);
}

TEST_F(ProblemsBeforeWritingTest, StrictWritesNothingAndDoesNotAsk) {
  TExportSettings settings;
  settings.Strict = true;
  FLogic.SetExportSettings(settings);
  Export("people.csv");
  EXPECT_TRUE(FView.Asked.empty());
  ASSERT_FALSE(FView.Messages().empty());
  EXPECT_EQ(FView.Messages().back(), kMsgProblemsFound);
  EXPECT_EQ(ToUtf8(FView.Causes().back()), "Row 3, column 2 (Work Email): not an e-mail address");
  EXPECT_FALSE(std::filesystem::exists(Out()));

  // Without problems, strict or not, no question and the file.
  Export("fine.csv");
  EXPECT_TRUE(FView.Asked.empty());
  EXPECT_EQ(FView.Messages().back(), kMsgSaved);
  EXPECT_TRUE(std::filesystem::exists(Out()));
}

}  // namespace
}  // namespace tabulon
