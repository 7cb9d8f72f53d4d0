/*
 * Checks that credentials keep their secret out of every printed form, that a copy keeps it while
 * a move empties the source, and how FindCredentials chooses among a token variable, a password
 * variable and a netrc file. The token outranks a password given with a user, which outranks the
 * host's netrc entry; with none of these nothing is found. A token with a password, or a password
 * without a user, throws with a message that names the option to use and never the secret.
 */
#include "net/Credentials.h"

#include <gtest/gtest.h>

#include <sstream>

#include "net/CredentialSources.h"
#include "net/HttpTransport.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

namespace tabulon::net {
namespace {

// A string unlikely to appear by chance, so any match in printed text is the secret itself.
constexpr const char* Secret = "Pa55-w0rd-XYZZY";

TEST(Credentials, EveryPrintableFormHidesTheSecret) {
  for (const TCredentials& who : {TCredentials::Password("alice", Secret), TCredentials::Token(Secret)}) {
    std::ostringstream printed;
    PrintTo(who, &printed);
    EXPECT_EQ(printed.str().find(Secret), std::string::npos) << printed.str();
    EXPECT_EQ(who.Redacted().find(Secret), std::string::npos);
    EXPECT_EQ(::testing::PrintToString(who).find(Secret), std::string::npos);
    EXPECT_EQ(who.Secret(), Secret);
  }
  EXPECT_EQ(TCredentials::Password("alice", Secret).Redacted(), "user alice, password hidden");
  EXPECT_EQ(TCredentials().Redacted(), "none");
}

TEST(Credentials, CopiesKeepAndMovesLeaveNothingBehind) {
  TCredentials first = TCredentials::Password("alice", Secret, TAuthScheme::Digest);
  TCredentials copy = first;
  TCredentials moved = std::move(first);
  EXPECT_EQ(copy.Secret(), Secret);
  EXPECT_EQ(moved.Secret(), Secret);
  EXPECT_EQ(moved.Scheme(), TAuthScheme::Digest);
  EXPECT_TRUE(first.Empty());  // NOLINT: the moved-from value is checked on purpose
  EXPECT_TRUE(first.Secret().empty());
}

class CredentialSources : public test::TempFolder {};

TEST_F(CredentialSources, TheTokenThenThePasswordThenNetrc) {
  const std::string netrc = File("netrc", "machine dav.example.com login bob password from-netrc\n");
  std::filesystem::permissions(netrc, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // No user and no variables yet: the netrc entry for the host supplies both user and password.
  TCredentialSources sources{"dav.example.com", "", std::nullopt, std::nullopt, netrc};
  std::optional<TCredentials> found = FindCredentials(sources);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->User(), "bob");
  EXPECT_EQ(found->Secret(), "from-netrc");

  // A password variable with a user outranks netrc.
  sources.User = "alice";
  sources.PasswordVariable = "from-variable";
  found = FindCredentials(sources);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->User(), "alice");
  EXPECT_EQ(found->Secret(), "from-variable");

  sources.PasswordVariable.reset();
  // The token wins even with a user set and netrc present, and is sent as Bearer.
  sources.TokenVariable = "a-token";
  found = FindCredentials(sources);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Scheme(), TAuthScheme::Bearer);
  EXPECT_EQ(found->Secret(), "a-token");

  // Nothing for this user in netrc, no variables: the caller asks.
  sources.TokenVariable.reset();
  // User is still alice here and netrc holds only bob, so nothing is found.
  EXPECT_FALSE(FindCredentials(sources));
  sources.Netrc.clear();
  EXPECT_FALSE(FindCredentials(sources));
}

TEST_F(CredentialSources, SourcesThatContradictEachOtherAreRefused) {
  // Both a password and a token given: the error names the token variable, and the password
  // appears nowhere in the message.
  TCredentialSources both{"dav.example.com", "alice", std::string(Secret), std::string("a-token"), {}};
  const std::string message = test::MessageOf([&] { FindCredentials(both); });
  EXPECT_NE(message.find("TABULON_TOKEN"), std::string::npos) << message;
  EXPECT_EQ(message.find(Secret), std::string::npos);

  TCredentialSources noUser{"dav.example.com", "", std::string(Secret), std::nullopt, {}};
  EXPECT_NE(test::MessageOf([&] { FindCredentials(noUser); }).find("--user"), std::string::npos);
}

}  // namespace
}  // namespace tabulon::net
