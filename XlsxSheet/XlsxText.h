// Texts of cells and shared strings as the sheet parts store them: UTF-8
// with the "_xHHHH_" escapes (ECMA-376 Part 1, ST_Xstring) by which
// writers keep characters XML cannot hold (a carriage return is
// "_x000D_"; a literal "_x" before four hex digits is "_x005F_x").
#pragma once

#include <string>
#include <string_view>

namespace tabulon::xlsx {

// Appends `text` to `out` with its escapes decoded (as UTF-8).
void AppendUnescaped(std::string& out, std::string_view text);

}  // namespace tabulon::xlsx
