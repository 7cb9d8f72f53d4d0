/*
 * Maps a POSIX locale name to a code-set name. A code set after the dot wins unless it is UTF-8.
 * Otherwise the language, the part before any '_' territory, picks a code page from a few special
 * cases and a table, and CP1252 covers every other language.
 */
#include "TextSheet/LocaleCodePage.h"

#include <array>
#include <utility>

namespace tabulon {
namespace {

// Only ASCII letters change, so a code set compares the same whatever case the locale wrote it in.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// The ANSI code page of each language whose Windows default is not 1252.
constexpr std::array<std::pair<std::string_view, std::string_view>, 28> kLanguageCodePages{{
    {"cs", "CP1250"}, {"hu", "CP1250"}, {"pl", "CP1250"}, {"ro", "CP1250"}, {"sk", "CP1250"},
    {"sl", "CP1250"}, {"hr", "CP1250"}, {"sq", "CP1250"}, {"bs", "CP1250"},
    {"ru", "CP1251"}, {"uk", "CP1251"}, {"be", "CP1251"}, {"bg", "CP1251"}, {"mk", "CP1251"},
    {"sr", "CP1251"}, {"kk", "CP1251"},
    {"el", "CP1253"}, {"tr", "CP1254"}, {"az", "CP1254"}, {"he", "CP1255"},
    {"ar", "CP1256"}, {"fa", "CP1256"}, {"ur", "CP1256"},
    {"et", "CP1257"}, {"lv", "CP1257"}, {"lt", "CP1257"}, {"vi", "CP1258"}, {"th", "CP874"},
}};

}  // namespace

std::string CodePageOfLocale(std::string_view localeName) {
  const size_t at = localeName.find('@');
  const std::string_view modifier =
      at == std::string_view::npos ? std::string_view() : localeName.substr(at + 1);
  const std::string_view name = localeName.substr(0, at);
  // The C and POSIX locales get no code page, with or without a code set: "C.UTF-8" gives an empty
  // string.
  if (name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.")) return {};
  const size_t dot = name.find('.');
  if (dot != std::string_view::npos) {
    const std::string codeset = Upper(name.substr(dot + 1));
    // A UTF-8 code set says nothing about legacy text, so the language decides instead:
    // "pl_PL.utf8" goes on to give CP1250.
    if (codeset != "UTF-8" && codeset != "UTF8") return codeset;
  }
  const std::string_view territoried = name.substr(0, dot);
  const std::string_view language = territoried.substr(0, territoried.find('_'));
  // This is checked before the table, which maps every "sr" to CP1251: "sr_RS@latin" gives CP1250.
  if (language == "sr" && modifier == "latin") return "CP1250";
  if (language == "ja") return "CP932";
  if (language == "ko") return "CP949";
  if (language == "zh")
    return territoried == "zh_TW" || territoried == "zh_HK" || territoried == "zh_MO" ? "CP950"
                                                                                        : "CP936";
  for (const auto& [lang, codePage] : kLanguageCodePages)
    if (language == lang) return std::string(codePage);
  return "CP1252";
}

}  // namespace tabulon
