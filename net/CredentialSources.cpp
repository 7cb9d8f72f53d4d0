/*
 * Picks the credentials from the sources in a fixed order: the token variable, then the password
 * variable, then the netrc file. Contradicting or incomplete sources throw instead of falling
 * through to the next one.
 */
#include "net/CredentialSources.h"

#include "net/HttpTransport.h"
#include "net/Netrc.h"

namespace tabulon::net {

std::optional<TCredentials> FindCredentials(const TCredentialSources& sources) {
  // A variable that is set but empty counts as unset, so it neither conflicts nor is used.
  const bool hasToken = sources.TokenVariable && !sources.TokenVariable->empty();
  const bool hasPassword = sources.PasswordVariable && !sources.PasswordVariable->empty();
  if (hasToken && hasPassword) {
    throw ENetError("Both TABULON_TOKEN and TABULON_PASSWORD are set: unset the one that is not meant for " +
                    sources.Host + ".");
  }
  if (hasToken) return TCredentials::Token(*sources.TokenVariable);
  if (hasPassword) {
    if (sources.User.empty()) {
      throw ENetError("TABULON_PASSWORD is set but no user is named: add --user NAME.");
    }
    return TCredentials::Password(sources.User, *sources.PasswordVariable);
  }
  // With no netrc path there is nothing to read, and the caller is left to ask.
  if (!sources.Netrc.empty()) return NetrcCredentials(sources.Netrc, sources.Host, sources.User);
  return std::nullopt;
}

}  // namespace tabulon::net
