// Radicale (Debian's), started for a test on 127.0.0.1 on a free port with
// a storage folder of its own and its own users, and stopped with the
// test. Users: alice (password "alice-pw-7Q"), who may write her address
// books but only read "readonly".
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace tabulon::carddav::test {

inline constexpr const char* kAlicePassword = "alice-pw-7Q";

class TRadicaleServer {
 public:
  // Starts it in `folder` (made when missing) and waits until it answers.
  // Throws std::runtime_error when it does not start.
  explicit TRadicaleServer(const std::filesystem::path& folder);
  ~TRadicaleServer();
  TRadicaleServer(const TRadicaleServer&) = delete;
  TRadicaleServer& operator=(const TRadicaleServer&) = delete;

  std::string Origin() const { return "http://127.0.0.1:" + std::to_string(FPort); }
  int Port() const { return FPort; }
  // Stops it now (a server that went down).
  void Stop();
  // Makes an address book of alice's on disk, as Radicale stores one.
  void MakeAddressBook(const std::string& name, const std::string& displayName);

 private:
  std::filesystem::path FFolder;
  int FPort = 0;
  pid_t FPid = -1;
};

}  // namespace tabulon::carddav::test
