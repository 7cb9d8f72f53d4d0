// Where `xls2vcf upload` finds the password or token: TABULON_TOKEN (a
// bearer token), TABULON_PASSWORD, the user's ~/.netrc, or a prompt that
// does not echo. Never the command line, where other users of the
// machine and the shell's history would see it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tabulon::cli {

struct TNetrcEntry {
  std::string Login;
  std::string Password;
};

// The entry of `host` in the text of a .netrc file (else its "default"
// entry); none when it has neither.
std::optional<TNetrcEntry> NetrcEntry(std::string_view netrc, std::string_view host);

// Asks for the password on the terminal with echo off; none when there is
// no terminal.
std::optional<std::string> PromptPassword(const std::string& prompt);

}  // namespace tabulon::cli
