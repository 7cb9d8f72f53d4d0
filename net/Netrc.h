// Reading the login for a host from a netrc file (the format of ftp(1) and
// curl: "machine HOST login USER password SECRET", "default ...", and
// "macdef" blocks, which are skipped). The file is the user's, but it is
// still read with bounds: a size cap, and tokens taken one at a time.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "net/Credentials.h"

namespace tabulon::net {

// The login and password for `host` (compared without case), the one for
// `user` when several are listed and `user` is not empty; else the
// "default" entry; else none. A missing file is none. Throws ENetError
// when the file cannot be read, is larger than 1 MB, or holds a password
// while other users may read it (as ftp and Python's netrc refuse it).
std::optional<TCredentials> NetrcCredentials(const std::filesystem::path& file, std::string_view host,
                                             std::string_view user);

// The same over the text of a netrc file (no permission check).
std::optional<TCredentials> NetrcCredentialsIn(std::string_view text, std::string_view host, std::string_view user);

}  // namespace tabulon::net
