// What the window's phone region list and a typed region give the export,
// and the versions each target allows the version radio group.
#include <gtest/gtest.h>

#include "app/PhoneRegionItems.h"
#include "app/TargetVersions.h"

namespace tabulon {
namespace {

// A blank text gives an empty region, which differs from nullopt: nullopt means the text is not a
// region at all. A text names a region when, after blanks, it starts with two letters in any case
// followed by a blank, a hyphen or its end, so "Jp-Japan" gives JP. A name alone, one or three
// letters, digits or an accented letter give nullopt.
TEST(PhoneRegionItemsTest, ItemsAndTypedTextsNameARegionOrNone) {
  const struct {
    const char16_t* Text;
    std::optional<std::string> Region;
  } cases[] = {
      {u"", ""},           {u"   ", ""},          {u"FR - France", "FR"}, {u"fr", "FR"},
      {u" gb ", "GB"},     {u"de Germany", "DE"}, {u"Jp-Japan", "JP"},    {u"France", std::nullopt},
      {u"F", std::nullopt}, {u"FRA", std::nullopt}, {u"33", std::nullopt}, {u"\u00C9S", std::nullopt},
  };
  for (const auto& c : cases) {
    // Streams the text's length to tell failing cases apart.
    EXPECT_EQ(PhoneRegionOfItem(c.Text), c.Region) << std::u16string_view(c.Text).size();
  }
  // Every item of the list names its own code; the first names none.
  const std::vector<std::u16string> items = PhoneRegionItems();
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items.front(), u"");
  for (size_t i = 1; i < items.size(); ++i) {
    const std::optional<std::string> region = PhoneRegionOfItem(items[i]);
    ASSERT_TRUE(region.has_value());
    // Each code is widened letter by letter to compare with the item's first two characters.
    EXPECT_EQ(std::u16string(region->begin(), region->end()), items[i].substr(0, 2));
  }
}

// The chosen index is kept when the target allows it, as with Generic 2 or CardDav 2. Otherwise an
// allowed item is returned instead: Generic -1 gives 1, CardDav 0 gives 1 and Basic 2 gives 0.
TEST(TargetVersionsTest, ATargetKeepsTheChosenVersionWhenItWritesIt) {
  const struct {
    TExportTarget Target;
    int Chosen;
    int Item;
  } cases[] = {
      {TExportTarget::Generic, 0, 0},  {TExportTarget::Generic, 2, 2},  {TExportTarget::Generic, -1, 1},
      {TExportTarget::ICloud, 2, 1},   {TExportTarget::Google, 0, 1},   {TExportTarget::Outlook, 1, 0},
      {TExportTarget::Basic, 2, 0},    {TExportTarget::CardDav, 2, 2},  {TExportTarget::CardDav, 0, 1},
      {TExportTarget::CardDav, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ExportTargetName(c.Target)) + " " + std::to_string(c.Chosen));
    EXPECT_EQ(TargetVersionItem(c.Target, c.Chosen), c.Item);
    // Whatever is returned must be an item the target leaves open.
    EXPECT_TRUE(TargetVersionItems(c.Target)[static_cast<size_t>(c.Item)]);
  }
}

// The versions the window leaves open for each target (2.1, 3.0, 4.0).
TEST(TargetVersionsTest, EachTargetOffersTheVersionsItWrites) {
  const struct {
    TExportTarget Target;
    std::array<bool, 3> Items;
  } cases[] = {
      {TExportTarget::Generic, {true, true, true}},   {TExportTarget::CardDav, {false, true, true}},
      {TExportTarget::ICloud, {false, true, false}},  {TExportTarget::Google, {false, true, false}},
      {TExportTarget::Outlook, {true, false, false}}, {TExportTarget::Basic, {true, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ExportTargetName(c.Target)));
    EXPECT_EQ(TargetVersionItems(c.Target), c.Items);
  }
}

}  // namespace
}  // namespace tabulon
