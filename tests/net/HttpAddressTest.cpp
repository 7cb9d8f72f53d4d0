#include "net/HttpAddress.h"

#include <gtest/gtest.h>

#include "net/HttpTransport.h"
#include "tests/support/TestFiles.h"

namespace tabulon::net {
namespace {

using test::MessageOf;

TEST(ParseHttpAddress, TakesSchemeHostAndPortAsCurlWillUseThem) {
  struct TCase {
    const char* Url;
    const char* Scheme;
    const char* Host;
    int Port;
  } cases[] = {
      {"https://dav.example.com/remote.php/dav/", "https", "dav.example.com", 443},
      {"HTTPS://DAV.Example.COM:8443/x", "https", "dav.example.com", 8443},
      {"http://127.0.0.1:5232/", "http", "127.0.0.1", 5232},
      {"http://[::1]:8080/a", "http", "[::1]", 8080},
      {"http://localhost/", "http", "localhost", 80},
  };
  for (const TCase& c : cases) {
    const THttpAddress address = ParseHttpAddress(c.Url);
    EXPECT_EQ(address.Scheme, c.Scheme) << c.Url;
    EXPECT_EQ(address.Host, c.Host) << c.Url;
    EXPECT_EQ(address.Port, c.Port) << c.Url;
  }
}

TEST(ParseHttpAddress, RefusesWhatIsNotAnHttpAddress) {
  for (const char* url : {"", "dav.example.com/x", "ftp://example.com/", "file:///etc/passwd", "https://",
                          "http://host:99999/", "https://exa mple.com/"}) {
    EXPECT_THROW(ParseHttpAddress(url), ENetError) << url;
  }
  EXPECT_THROW(ParseHttpAddress(std::string(10'000, 'a')), ENetError);
}

TEST(ParseHttpAddress, RefusesAPasswordInTheAddressWithoutRepeatingIt) {
  const std::string message = MessageOf([] { ParseHttpAddress("https://alice:S3cr3t-in-url@dav.example.com/"); });
  EXPECT_NE(message.find("dav.example.com"), std::string::npos) << message;
  EXPECT_NE(message.find("--user"), std::string::npos) << message;
  EXPECT_EQ(message.find("S3cr3t-in-url"), std::string::npos) << message;
  EXPECT_EQ(message.find("alice"), std::string::npos) << message;
}

TEST(IsLoopbackHost, OnlyThisMachine) {
  for (const char* host : {"localhost", "LOCALHOST", "127.0.0.1", "127.255.0.9", "[::1]"}) {
    EXPECT_TRUE(IsLoopbackHost(host)) << host;
  }
  for (const char* host : {"localhost.example.com", "evil-localhost", "128.0.0.1", "10.0.0.1", "0.0.0.0", "[::2]",
                           "::1", "[::ffff:8.8.8.8]", "", "127.0.0.1.nip.io"}) {
    EXPECT_FALSE(IsLoopbackHost(host)) << host;
  }
}

}  // namespace
}  // namespace tabulon::net
