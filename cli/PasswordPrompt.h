// Asking for a password on the terminal without showing it.
#pragma once

#include <string>

namespace tabulon::cli {

// Writes `prompt` to `out`, turns the echo of the terminal `in` off, reads
// one line (at most 4096 bytes), and puts the terminal back as it was.
// Throws std::runtime_error when `in` is not a terminal or the input ends
// before a line does.
std::string PromptPassword(const std::string& prompt, int in, int out);

}  // namespace tabulon::cli
