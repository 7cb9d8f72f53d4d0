/*
 * Runs a Radicale child process for a test. The constructor writes a users file, a rights file and
 * a config into the folder, takes a free loopback port, then forks and execs the server with its
 * output in a log. It then polls until the port accepts connections. Stop and the destructor end
 * the child with SIGTERM and wait for it. MakeAddressBook creates a collection straight in the
 * storage tree.
 */
#include "tests/carddav/RadicaleServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace tabulon::carddav::test {
namespace {

// Binding to port 0 lets the kernel pick an unused port, which getsockname reads back before the
// socket is closed.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

bool Answers(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

void Write(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TRadicaleServer::TRadicaleServer(const std::filesystem::path& folder) : FFolder(folder) {
  std::filesystem::create_directories(folder / "storage");
  // The password is kept as plain text, matching htpasswd_encryption = plain in the config.
  Write(folder / "users", std::string("alice:") + kAlicePassword + "\n");
  // The first section that matches decides. Address books are lower case
  // r/w, principals upper case.
  Write(folder / "rights",
        "[principal]\nuser: .+\ncollection: {user}\npermissions: RW\n\n"
        "[readonly]\nuser: .+\ncollection: {user}/readonly\npermissions: r\n\n"
        "[books]\nuser: .+\ncollection: {user}/[^/]+\npermissions: rw\n\n"
        "[root]\nuser: .+\ncollection:\npermissions: R\n");
  FPort = FreePort();
  Write(folder / "config", "[server]\nhosts = 127.0.0.1:" + std::to_string(FPort) +
                               "\n[auth]\ntype = htpasswd\nhtpasswd_filename = " + (folder / "users").string() +
                               "\nhtpasswd_encryption = plain\n[rights]\ntype = from_file\nfile = " +
                               (folder / "rights").string() + "\n[storage]\nfilesystem_folder = " +
                               (folder / "storage").string() + "\n[logging]\nlevel = warning\n");
  // These are built before fork, so the child only passes their c_str() to freopen and execl.
  const std::string config = (folder / "config").string();
  const std::string log = (folder / "log").string();
  FPid = fork();
  if (FPid == 0) {
    // Both streams go to one log file: stdout truncates it and stderr appends. An early exit can
    // then be reported with its output.
    std::freopen(log.c_str(), "w", stdout);
    std::freopen(log.c_str(), "a", stderr);
    execl("/usr/bin/radicale", "radicale", "--config", config.c_str(), static_cast<char*>(nullptr));
    // This is reached only when exec fails. _exit skips the destructors and buffer flushes of the
    // state copied from the parent.
    _exit(127);
  }
  if (FPid < 0) throw std::runtime_error("cannot start radicale");
  // Up to 200 polls, 50 ms apart, which is about 10 s.
  for (int i = 0; i < 200; ++i) {
    if (Answers(FPort)) return;
    int status = 0;
    // A child that has already exited is reaped here, and FPid is cleared so that Stop sends no
    // signal.
    if (waitpid(FPid, &status, WNOHANG) == FPid) {
      FPid = -1;
      std::ifstream text(log);
      throw std::runtime_error("radicale stopped at once: " + std::string(std::istreambuf_iterator<char>(text), {}));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // The destructor does not run when a constructor throws, so the child is stopped here.
  Stop();
  throw std::runtime_error("radicale did not answer on port " + std::to_string(FPort));
}

TRadicaleServer::~TRadicaleServer() { Stop(); }

void TRadicaleServer::Stop() {
  // A second Stop, or one after a failed start, does nothing.
  if (FPid <= 0) return;
  kill(FPid, SIGTERM);
  int status = 0;
  waitpid(FPid, &status, 0);
  FPid = -1;
}

void TRadicaleServer::MakeAddressBook(const std::string& name, const std::string& displayName) {
  const std::filesystem::path book = FFolder / "storage" / "collection-root" / "alice" / name;
  std::filesystem::create_directories(book);
  // The props file tagged VADDRESSBOOK marks the directory as an address book. displayName is put
  // between the quotes as given.
  Write(book / ".Radicale.props", "{\"tag\": \"VADDRESSBOOK\", \"D:displayname\": \"" + displayName + "\"}");
}

}  // namespace tabulon::carddav::test
