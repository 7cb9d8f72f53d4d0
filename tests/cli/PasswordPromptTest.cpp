// The password prompt through a pseudo-terminal, as a person would meet
// it, and where the entry point finds credentials.
#include "cli/PasswordPrompt.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <future>
#include <string>

#include "cli/UserCredentials.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

namespace tabulon::cli {
namespace {

// What the terminal shows, read until `until` appears (when given) or
// nothing more comes for a while.
std::string Screen(int master, const std::string& until) {
  std::string shown;
  pollfd wait{master, POLLIN, 0};
  while ((until.empty() || shown.find(until) == std::string::npos) &&
         ::poll(&wait, 1, until.empty() ? 300 : 5000) > 0) {
    char buffer[256];
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    shown.append(buffer, static_cast<size_t>(got));
  }
  return shown;
}

TEST(PasswordPrompt, TheTypedPasswordIsReadButNeverShown) {
  int master = -1;
  int terminal = -1;
  ASSERT_EQ(::openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
  auto answer = std::async(std::launch::async, [&] { return PromptPassword("Password for alice at dav: ", terminal, terminal); });
  EXPECT_EQ(Screen(master, "at dav: "), "Password for alice at dav: ");
  const std::string typed = "Typed-S3cret-61\n";
  ASSERT_EQ(::write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  EXPECT_EQ(answer.get(), "Typed-S3cret-61");
  const std::string after = Screen(master, "");
  EXPECT_EQ(after.find("S3cret"), std::string::npos) << after;
  // The terminal echoes again afterwards.
  termios settings{};
  ASSERT_EQ(::tcgetattr(terminal, &settings), 0);
  EXPECT_NE(settings.c_lflag & ECHO, 0u);

  // Input that ends before a line does gives no password.
  ::close(master);
  EXPECT_THROW(PromptPassword("Password: ", terminal, terminal), std::runtime_error);
  ::close(terminal);
}

TEST(PasswordPrompt, WithoutATerminalItDoesNotAsk) {
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  EXPECT_EQ(test::MessageOf([&] { PromptPassword("Password: ", pipe[0], pipe[1]); }),
            "Cannot ask for the password: no terminal.");
  ::close(pipe[0]);
  ::close(pipe[1]);
}

class UserCredentialsTest : public test::TempFolder {
 protected:
  void TearDown() override {
    ::unsetenv("TABULON_TOKEN");
    ::unsetenv("TABULON_PASSWORD");
    if (!FHome.empty()) ::setenv("HOME", FHome.c_str(), 1);
    TempFolder::TearDown();
  }
  std::string FHome = ::getenv("HOME") ? ::getenv("HOME") : "";
};

TEST_F(UserCredentialsTest, TheEnvironmentThenTheNetrcOfHome) {
  ::setenv("HOME", FDir.c_str(), 1);
  const std::string netrc = File(".netrc", "machine dav.example.com login bob password from-netrc\n");
  ::chmod(netrc.c_str(), 0600);
  net::TCredentials found = UserCredentials("dav.example.com", "");
  EXPECT_EQ(found.User(), "bob");
  EXPECT_EQ(found.Secret(), "from-netrc");

  ::setenv("TABULON_PASSWORD", "from-variable", 1);
  found = UserCredentials("dav.example.com", "alice");
  EXPECT_EQ(found.User(), "alice");
  EXPECT_EQ(found.Secret(), "from-variable");

  ::unsetenv("TABULON_PASSWORD");
  ::setenv("TABULON_TOKEN", "a-token", 1);
  EXPECT_EQ(UserCredentials("dav.example.com", "").Scheme(), net::TAuthScheme::Bearer);

  // No user and nothing found: no credentials, and nothing asked.
  ::unsetenv("TABULON_TOKEN");
  EXPECT_TRUE(UserCredentials("other.example.com", "").Empty());
}

}  // namespace
}  // namespace tabulon::cli
