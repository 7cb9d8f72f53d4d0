#include "net/Netrc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "net/HttpTransport.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

namespace tabulon::net {
namespace {

TEST(NetrcCredentialsIn, FindsTheHostsLogin) {
  const std::string text =
      "# a comment is just words before any machine\n"
      "machine other.example.com login x password y\n"
      "machine DAV.example.com\n  login alice\n  password first\n"
      "machine dav.example.com login bob password \"with space\"\n"
      "macdef init\ncd /pub\nmachine dav.example.com login eve password in-macro\n\n"
      "default login anon password guest\n";
  struct TCase {
    const char* Host;
    const char* User;
    const char* Login;     // nullptr: none found
    const char* Password;
  } cases[] = {
      {"dav.example.com", "", "alice", "first"},
      {"dav.example.com", "bob", "bob", "with space"},
      {"dav.example.com", "eve", nullptr, nullptr},  // only inside a macro: not a login
      {"unknown.example.com", "", "anon", "guest"},
      {"unknown.example.com", "anon", "anon", "guest"},
      {"unknown.example.com", "zed", nullptr, nullptr},
  };
  for (const TCase& c : cases) {
    const std::optional<TCredentials> found = NetrcCredentialsIn(text, c.Host, c.User);
    if (c.Login == nullptr) {
      EXPECT_FALSE(found) << c.Host << " " << c.User;
      continue;
    }
    ASSERT_TRUE(found) << c.Host << " " << c.User;
    EXPECT_EQ(found->User(), c.Login);
    EXPECT_EQ(found->Secret(), c.Password);
  }
}

TEST(NetrcCredentialsIn, BrokenFilesGiveNothingAndNoCrash) {
  for (const char* text : {"", "machine", "machine dav.example.com login", "machine dav.example.com password",
                           "\"unterminated", "macdef", "machine dav.example.com login a password \"b"}) {
    EXPECT_NO_THROW(NetrcCredentialsIn(text, "dav.example.com", "")) << text;
  }
  // A login without password is not credentials.
  EXPECT_FALSE(NetrcCredentialsIn("machine dav.example.com login a", "dav.example.com", ""));
}

class NetrcFile : public test::TempFolder {};

TEST_F(NetrcFile, AMissingFileIsNoneAndAnOpenOneIsRefused) {
  EXPECT_FALSE(NetrcCredentials(FDir / "absent", "dav.example.com", ""));

  const std::string path = File("netrc", "machine dav.example.com login alice password Xy-Secret-77\n");
  ::chmod(path.c_str(), 0600);
  ASSERT_TRUE(NetrcCredentials(path, "dav.example.com", ""));

  ::chmod(path.c_str(), 0644);
  const std::string message = test::MessageOf([&] { NetrcCredentials(path, "dav.example.com", ""); });
  EXPECT_NE(message.find("chmod 600"), std::string::npos) << message;
  EXPECT_EQ(message.find("Xy-Secret-77"), std::string::npos) << message;
  // Without a password for the host there is nothing to protect.
  EXPECT_FALSE(NetrcCredentials(path, "other.example.com", ""));
}

TEST_F(NetrcFile, AHugeFileOrAFolderIsRefused) {
  const std::string huge = File("huge", std::string((1 << 20) + 1, ' '));
  ::chmod(huge.c_str(), 0600);
  EXPECT_NE(test::MessageOf([&] { NetrcCredentials(huge, "h", ""); }).find("larger than 1 MB"), std::string::npos);
  EXPECT_THROW(NetrcCredentials(FDir, "h", ""), ENetError);
}

}  // namespace
}  // namespace tabulon::net
