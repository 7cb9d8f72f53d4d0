// The credentials for the server the user named, from what this process
// was given: TABULON_TOKEN, TABULON_PASSWORD, $HOME/.netrc, else a prompt
// on the terminal. Never from the command line. The entry point's side of
// net/CredentialSources.h: only here is the environment read.
#pragma once

#include <string>

#include "net/Credentials.h"

namespace tabulon::cli {

// For `host` (of the --to address) and `user` (--user, may be empty). With
// no secret anywhere: asks on the terminal when a user is named and there
// is one, else none (a server that wants a login then says so). Throws
// std::runtime_error (net::ENetError) with a message for the user when a
// user is named but no password can be had, or the sources contradict.
net::TCredentials UserCredentials(const std::string& host, const std::string& user);

}  // namespace tabulon::cli
