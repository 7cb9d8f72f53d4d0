// Why a workbook could not be opened, in words of its own, for the one
// import message that says nothing about the file: "The file "" is
// invalid" (the reader never knows the file's name).
#pragma once

#include <string>
#include <string_view>

namespace tabulon {

// The cause of the import error `message` for the workbook at `path`: the
// path and what the file is instead of a workbook. Empty for any other
// message. Reads at most the file's first bytes, and only from a regular
// file (never waiting on a FIFO).
std::u16string ImportErrorCause(std::string_view message, const std::string& path);

}  // namespace tabulon
