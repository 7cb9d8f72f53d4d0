#include <gtest/gtest.h>

#include "cli/UploadSecret.h"

namespace tabulon::cli {
namespace {

TEST(NetrcEntry, TheHostsEntryElseTheDefault) {
  const std::string netrc =
      "# mine\nmachine other.example login bob password bob-pw\n"
      "machine dav.example\n  login alice\n  password alice-pw  # trailing\n"
      "default login anon password anon-pw\n";
  const auto alice = NetrcEntry(netrc, "dav.example");
  ASSERT_TRUE(alice.has_value());
  EXPECT_EQ(alice->Login, "alice");
  EXPECT_EQ(alice->Password, "alice-pw");
  EXPECT_EQ(NetrcEntry(netrc, "other.example")->Password, "bob-pw");
  EXPECT_EQ(NetrcEntry(netrc, "unknown.example")->Login, "anon");
  EXPECT_FALSE(NetrcEntry("machine a login x password y", "b").has_value());
  // Cut short: what is there is read, nothing past the end.
  EXPECT_EQ(NetrcEntry("machine a login", "a")->Login, "");
  EXPECT_FALSE(NetrcEntry("machine", "a").has_value());
  EXPECT_FALSE(NetrcEntry("", "a").has_value());
}

}  // namespace
}  // namespace tabulon::cli
