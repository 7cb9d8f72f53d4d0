// Relationship targets resolved into part names: the cases real packages
// hold, and the ones made to reach outside the package.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Package/PartName.h"

namespace tabulon {
namespace {

struct TResolveCase {
  const char* Source;
  const char* Target;
  std::optional<std::string> Expected;
};

class ResolvePartNameTest : public ::testing::TestWithParam<TResolveCase> {};

TEST_P(ResolvePartNameTest, Resolves) {
  const TResolveCase& c = GetParam();
  EXPECT_EQ(ResolvePartName(c.Source, c.Target), c.Expected) << c.Source << " + " << c.Target;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResolvePartNameTest,
    ::testing::Values(
        // The everyday relative targets.
        TResolveCase{"xl/drawings/drawing1.xml", "../media/image1.png", "xl/media/image1.png"},
        TResolveCase{"xl/workbook.xml", "worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
        TResolveCase{"xl/workbook.xml", "./sharedStrings.xml", "xl/sharedStrings.xml"},
        TResolveCase{"", "xl/workbook.xml", "xl/workbook.xml"},
        TResolveCase{"/xl/workbook.xml", "styles.xml", "xl/styles.xml"},
        // Absolute targets start at the package's root.
        TResolveCase{"xl/workbook.xml", "/xl/worksheets/sheet2.xml", "xl/worksheets/sheet2.xml"},
        TResolveCase{"xl/drawings/drawing1.xml", "/xl/media/../media/a.png", "xl/media/a.png"},
        // Percent-escapes are decoded, but never into a separator or a dot segment.
        TResolveCase{"xl/drawings/drawing1.xml", "../media/my%20photo.png", "xl/media/my photo.png"},
        TResolveCase{"xl/drawings/drawing1.xml", "../media/caf%C3%A9.png", "xl/media/caf\xC3\xA9.png"},
        TResolveCase{"xl/workbook.xml", "worksheets%2F..%2F..%2Fx", std::nullopt},
        TResolveCase{"xl/workbook.xml", "%2E%2E/%2E%2E/x", std::nullopt},
        TResolveCase{"xl/workbook.xml", "bad%2", std::nullopt},
        TResolveCase{"xl/workbook.xml", "bad%zz.xml", std::nullopt},
        TResolveCase{"xl/workbook.xml", "nul%00.xml", std::nullopt},
        // Leaving the package.
        TResolveCase{"xl/workbook.xml", "../../etc/passwd", std::nullopt},
        TResolveCase{"xl/workbook.xml", "../x.xml", "x.xml"},
        TResolveCase{"workbook.xml", "../x.xml", std::nullopt},
        TResolveCase{"xl/workbook.xml", "/../x.xml", std::nullopt},
        // URLs and paths of the machine are not parts.
        TResolveCase{"xl/workbook.xml", "http://example.com/sheet.xml", std::nullopt},
        TResolveCase{"xl/workbook.xml", "file:///etc/passwd", std::nullopt},
        TResolveCase{"xl/workbook.xml", "C:/Users/x/book.xlsx", std::nullopt},
        TResolveCase{"xl/workbook.xml", "C:\\Users\\x.png", std::nullopt},
        TResolveCase{"xl/workbook.xml", "//server/share/x.xml", std::nullopt},
        TResolveCase{"xl/workbook.xml", "..\\..\\x.xml", std::nullopt},
        // A fragment names a place inside the part; a folder or nothing is no part.
        TResolveCase{"xl/workbook.xml", "worksheets/sheet1.xml#A1", "xl/worksheets/sheet1.xml"},
        TResolveCase{"xl/workbook.xml", "worksheets/", std::nullopt},
        TResolveCase{"xl/workbook.xml", "", std::nullopt},
        TResolveCase{"xl/workbook.xml", "#A1", std::nullopt},
        TResolveCase{"xl/workbook.xml", "/", std::nullopt},
        TResolveCase{"xl/workbook.xml", "sheet.xml?x=1", std::nullopt}));

TEST(RelationshipsPartOfTest, NamesTheRelsPartBesideThePart) {
  EXPECT_EQ(RelationshipsPartOf(""), "_rels/.rels");
  EXPECT_EQ(RelationshipsPartOf("xl/workbook.xml"), "xl/_rels/workbook.xml.rels");
  EXPECT_EQ(RelationshipsPartOf("/xl/worksheets/sheet1.xml"), "xl/worksheets/_rels/sheet1.xml.rels");
  EXPECT_EQ(RelationshipsPartOf("book.xml"), "_rels/book.xml.rels");
}

}  // namespace
}  // namespace tabulon
