// Where the secret for a server comes from, in order: a token from
// TABULON_TOKEN, a password from TABULON_PASSWORD, the host's entry in
// ~/.netrc; else the program asks (cli/, a prompt without echo). Never from
// the command line. The program's entry point reads the environment and
// passes the values here: this code reads no environment of its own.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "net/Credentials.h"

namespace tabulon::net {

struct TCredentialSources {
  std::string Host;  // the host of the address the user named
  std::string User;  // --user, may be empty
  std::optional<std::string> PasswordVariable;  // TABULON_PASSWORD, if set
  std::optional<std::string> TokenVariable;     // TABULON_TOKEN, if set
  std::filesystem::path Netrc;                  // $HOME/.netrc; empty: none
};

// The credentials the sources give, or none when the user must be asked
// (or the server wants none). Throws ENetError for sources that
// contradict each other (a token and a password both set) or a password
// without a user, and for a netrc file that cannot be trusted.
std::optional<TCredentials> FindCredentials(const TCredentialSources& sources);

}  // namespace tabulon::net
