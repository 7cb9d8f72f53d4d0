#include "cli/PasswordPrompt.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace tabulon::cli {

namespace {

constexpr size_t MaxPassword = 4096;

void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;  // a prompt that cannot be shown does not stop the reading
    done += static_cast<size_t>(wrote);
  }
}

// Puts the terminal's settings back whatever way the reading ends.
class TEchoOff {
 public:
  explicit TEchoOff(int fd) : FFd(fd) {
    if (::tcgetattr(fd, &FSaved) != 0) throw std::runtime_error("Cannot ask for the password: no terminal.");
    termios quiet = FSaved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;  // the Enter still moves to the next line
    if (::tcsetattr(fd, TCSAFLUSH, &quiet) != 0) throw std::runtime_error("Cannot ask for the password: no terminal.");
  }
  ~TEchoOff() { ::tcsetattr(FFd, TCSAFLUSH, &FSaved); }
  TEchoOff(const TEchoOff&) = delete;
  TEchoOff& operator=(const TEchoOff&) = delete;

 private:
  int FFd;
  termios FSaved{};
};

}  // namespace

std::string PromptPassword(const std::string& prompt, int in, int out) {
  if (!::isatty(in)) throw std::runtime_error("Cannot ask for the password: no terminal.");
  TEchoOff quiet(in);
  // Shown only once the echo is off, so nothing typed after it shows.
  WriteAll(out, prompt);
  std::string password;
  while (true) {
    char c = 0;
    const ssize_t got = ::read(in, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      throw std::runtime_error("No password was given: the input ended.");
    }
    if (c == '\n' || c == '\r') break;
    if (password.size() >= MaxPassword) throw std::runtime_error("The password is longer than 4096 characters.");
    password += c;
  }
  return password;
}

}  // namespace tabulon::cli
