/*
 * Finds a host's login in netrc text. Tokens splits the text, Entries groups the tokens into
 * machine or default entries, and NetrcCredentialsIn takes the first fitting machine entry, else
 * the first fitting default. NetrcCredentials reads the file under a size cap and refuses a file
 * that others may access when it yields a password. Copies of tokens and passwords are wiped with
 * WipeString once matching ends.
 */
#include "net/Netrc.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <vector>

#include "net/AsciiCase.h"
#include "net/HttpTransport.h"

namespace tabulon::net {

namespace {

// 1 MiB (1048576 bytes), compared with the descriptor's st_size before any buffer is allocated.
constexpr std::uintmax_t MaxNetrcBytes = 1 << 20;

// Splits the text into tokens; a "macdef" block runs to the first empty
// line and gives no tokens. A token may be quoted ("a b"), with a backslash
// escaping the next character inside, as curl reads it.
std::vector<std::string> Tokens(std::string_view text) {
  std::vector<std::string> tokens;
  size_t i = 0;
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (i < text.size()) {
    if (space(text[i])) {
      ++i;
      continue;
    }
    std::string token;
    if (text[i] == '"') {
      ++i;
      while (i < text.size() && text[i] != '"') {
        // A backslash takes the next character literally, so "a\"b" gives a"b. A backslash that is
        // the text's last character is kept as is.
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        token += text[i++];
      }
      ++i;  // the closing quote, or past the end
    } else {
      while (i < text.size() && !space(text[i])) token += text[i++];
    }
    // The macdef name and its body are dropped together: the scan resumes after the next "\n\n",
    // or ends when there is none.
    if (token == "macdef") {
      const size_t end = text.find("\n\n", i);
      i = end == std::string_view::npos ? text.size() : end + 2;
      continue;
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

// HasPassword tells an entry with an empty password apart from one with no password; only an entry
// that has one can match.
struct TEntry {
  bool Default = false;
  std::string Machine;
  std::string Login;
  std::string Password;
  bool HasPassword = false;
};

std::vector<TEntry> Entries(std::string_view text) {
  std::vector<std::string> tokens = Tokens(text);
  std::vector<TEntry> entries;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& word = tokens[i];
    // A keyword that is the last token has no value and is ignored, so "machine" at the end of the
    // text starts no entry.
    const bool hasValue = i + 1 < tokens.size();
    if (word == "machine" && hasValue) {
      entries.push_back({});
      entries.back().Machine = tokens[++i];
    } else if (word == "default") {
      entries.push_back({});
      entries.back().Default = true;
    } else if (entries.empty()) {
      continue;  // words before the first entry mean nothing
    } else if (word == "login" && hasValue) {
      entries.back().Login = tokens[++i];
    } else if (word == "password" && hasValue) {
      entries.back().Password = tokens[++i];
      entries.back().HasPassword = true;
    } else if (word == "account" && hasValue) {
      ++i;
    }
  }
  // The tokens hold passwords too, and they are wiped once copied into the entries.
  for (std::string& token : tokens) WipeString(token);
  return entries;
}

}  // namespace

std::optional<TCredentials> NetrcCredentialsIn(std::string_view text, std::string_view host, std::string_view user) {
  std::vector<TEntry> entries = Entries(text);
  std::optional<TCredentials> found;
  // An empty user lets any login fit; otherwise the login must equal it exactly, with case, so
  // user "ann" skips an entry with login bob.
  const auto fits = [&](const TEntry& entry) {
    return entry.HasPassword && (user.empty() || entry.Login == user);
  };
  // Machine entries win wherever they are listed: a default is looked at only when no machine
  // entry fits.
  for (const TEntry& entry : entries) {
    if (!entry.Default && SameWithoutCase(entry.Machine, host) && fits(entry)) {
      found = TCredentials::Password(entry.Login, entry.Password);
      break;
    }
  }
  if (!found) {
    for (const TEntry& entry : entries) {
      if (entry.Default && fits(entry)) {
        found = TCredentials::Password(entry.Login, entry.Password);
        break;
      }
    }
  }
  for (TEntry& entry : entries) WipeString(entry.Password);
  return found;
}

std::optional<TCredentials> NetrcCredentials(const std::filesystem::path& file, std::string_view host,
                                             std::string_view user) {
  // Opened without blocking (a FIFO in its place must not hang us), then
  // checked through the open descriptor, so what is checked is what is read.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // A missing file, or a path part that is not a directory, means no credentials rather than an
    // error.
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    throw ENetError("Cannot read " + file.string() + ": " + std::strerror(errno) + ".");
  }
  struct TClose {
    int Fd;
    ~TClose() { ::close(Fd); }
  } closer{fd};
  struct stat info {};
  // S_ISREG refuses directories, FIFOs and devices, checked on the descriptor that was opened.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    throw ENetError(file.string() + " is not a file: cannot read logins from it.");
  }
  if (static_cast<std::uintmax_t>(info.st_size) > MaxNetrcBytes) {
    throw ENetError(file.string() + " is larger than 1 MB: it is not read as a list of logins.");
  }
  // The buffer is sized from st_size, so a file that grows after fstat is read only up to that
  // size.
  std::string text(static_cast<size_t>(info.st_size), '\0');
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      WipeString(text);
      throw ENetError("Cannot read " + file.string() + ": " + std::strerror(errno) + ".");
    }
    if (got == 0) break;  // shrank meanwhile: read what is there
    done += static_cast<size_t>(got);
  }
  text.resize(done);
  std::optional<TCredentials> found = NetrcCredentialsIn(text, host, user);
  WipeString(text);
  // Permissions are checked only once a password was found, so an open file with no fitting entry
  // reads without error. Any group or other bit fails, for example mode 0640.
  if (found && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    throw ENetError(file.string() + " holds passwords and other users may read it: make it private with "
                    "chmod 600 " + file.string() + ".");
  }
  return found;
}

}  // namespace tabulon::net
