/*
 * Gathers the credentials for a host and user: the environment variables and ~/.netrc go to
 * net::FindCredentials, and when that finds none and a user is named, the password is asked for on
 * the terminal. The copies of the variables are wiped once they have been searched.
 */
#include "cli/UserCredentials.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "cli/PasswordPrompt.h"
#include "net/CredentialSources.h"
#include "net/HttpTransport.h"

namespace tabulon::cli {

namespace {

// An unset variable gives none; one set to empty gives an empty string.
std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

net::TCredentials UserCredentials(const std::string& host, const std::string& user) {
  net::TCredentialSources sources;
  sources.Host = host;
  sources.User = user;
  sources.PasswordVariable = Variable("TABULON_PASSWORD");
  sources.TokenVariable = Variable("TABULON_TOKEN");
  // No HOME, or an empty one, leaves no .netrc to search.
  if (const auto home = Variable("HOME"); home && !home->empty()) sources.Netrc = *home + "/.netrc";
  std::optional<net::TCredentials> found = net::FindCredentials(sources);
  if (sources.PasswordVariable) net::WipeString(*sources.PasswordVariable);
  if (sources.TokenVariable) net::WipeString(*sources.TokenVariable);
  if (found) return std::move(*found);
  // Without a user there is no prompt, and empty credentials are returned.
  if (user.empty()) return {};
  // The terminal itself, as getpass(3) does: standard input may be
  // redirected while a person is still there to type.
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0) {
    throw net::ENetError("No password for " + user + " at " + host +
                         ": set TABULON_PASSWORD, add the host to ~/.netrc, or run in a terminal to be asked.");
  }
  // Closes the terminal on every way out, a throw from the prompt included.
  struct TClose {
    int Fd;
    ~TClose() { ::close(Fd); }
  } closer{tty};
  std::string password = PromptPassword("Password for " + user + " at " + host + ": ", tty, tty);
  net::TCredentials credentials = net::TCredentials::Password(user, password);
  net::WipeString(password);
  return credentials;
}

}  // namespace tabulon::cli
