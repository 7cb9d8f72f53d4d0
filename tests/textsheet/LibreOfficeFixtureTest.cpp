// The files LibreOffice Calc writes for each delimiter and encoding
// (tests/fixtures/text/make-text-fixtures), read cell for cell as python3's
// csv module reads them, with the encoding and delimiter guessed.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/TextEncoding.h"
#include "tests/textsheet/ReadAll.h"

namespace tabulon {
namespace {

struct FixtureCase {
  const char* file;
  const char* localeCodePage;  // the user's, for the files in a code page
};

class LibreOfficeFixture : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(LibreOfficeFixture, ReadsWhatTheFileHolds) {
  const std::string dir = std::string(TABULON_SOURCE_DIR) + "/tests/fixtures/text/";
  const std::string file = GetParam().file;
  const auto expected =
      nlohmann::json::parse(std::ifstream(dir + file.substr(0, file.rfind('.')) + ".json"));
  TDelimitedTextReader reader(dir + file, testing::LocaleOption(GetParam().localeCodePage));
  const auto result = testing::ReadAll(reader);
  EXPECT_EQ(result.Guesses.Encoding, expected["encoding"].get<std::string>());
  EXPECT_EQ(ToUtf8(std::u16string(1, result.Guesses.Delimiter)),
            expected["delimiter"].get<std::string>());
  EXPECT_EQ(result.Rows, expected["rows"].get<testing::TRows>());
  EXPECT_EQ(result.Report.ReplacedCharacters, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LibreOfficeFixture,
    ::testing::Values(FixtureCase{"comma-utf8.csv", ""}, FixtureCase{"semicolon-utf8.csv", ""},
                      FixtureCase{"pipe-utf8.csv", ""}, FixtureCase{"tab-utf16.txt", ""},
                      FixtureCase{"comma-1252.csv", ""},
                      FixtureCase{"semicolon-1250.csv", "CP1250"},
                      FixtureCase{"semicolon-1251.csv", "CP1251"}),
    [](const auto& instance) {
      std::string name = instance.param.file;
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

}  // namespace
}  // namespace tabulon
