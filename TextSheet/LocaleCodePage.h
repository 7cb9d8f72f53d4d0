// The code page delimited text from the user's machine is likely in when it
// is not UTF-8: Outlook and Excel write their CSV in the system's ANSI code
// page.
#pragma once

#include <string>
#include <string_view>

namespace tabulon {

// The code page Windows would use for delimited text on a machine set to
// this locale ("pl_PL.UTF-8" gives "CP1250", "ru_RU" "CP1251", "de_DE"
// "CP1252"): the legacy code set a locale names itself ("ru_RU.KOI8-R"
// gives "KOI8-R"), else the Windows ANSI code page of its language; empty
// for the C and POSIX locales.
std::string CodePageOfLocale(std::string_view localeName);

}  // namespace tabulon
