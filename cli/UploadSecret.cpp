/*
 * Reads .netrc text and asks for passwords on the terminal. NetrcEntry splits the text into
 * whitespace-separated tokens, dropping '#' comments, then walks each machine or default entry as
 * keyword and value pairs. PromptPassword turns echo off on /dev/tty only for the read and puts
 * the old settings back after.
 */
#include "cli/UploadSecret.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <vector>

namespace tabulon::cli {
namespace {

std::vector<std::string_view> Tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
    if (at >= text.size()) break;
    if (text[at] == '#') {  // a comment, to the end of the line
      while (at < text.size() && text[at] != '\n') ++at;
      continue;
    }
    const size_t start = at;
    while (at < text.size() && text[at] != ' ' && text[at] != '\t' && text[at] != '\n' && text[at] != '\r') ++at;
    tokens.push_back(text.substr(start, at - start));
  }
  return tokens;
}

}  // namespace

std::optional<TNetrcEntry> NetrcEntry(std::string_view netrc, std::string_view host) {
  const std::vector<std::string_view> tokens = Tokens(netrc);
  std::optional<TNetrcEntry> fallback;
  for (size_t i = 0; i < tokens.size(); ++i) {
    // A trailing "machine" with no name after it starts no entry, nor does any other token.
    const bool machine = tokens[i] == "machine" && i + 1 < tokens.size();
    if (!machine && tokens[i] != "default") continue;
    const bool ours = machine && tokens[i + 1] == host;
    TNetrcEntry entry;
    size_t j = machine ? i + 2 : i + 1;
    for (; j + 1 < tokens.size() && tokens[j] != "machine" && tokens[j] != "default"; j += 2) {
      if (tokens[j] == "login") entry.Login = tokens[j + 1];
      if (tokens[j] == "password") entry.Password = tokens[j + 1];
      if (tokens[j] == "macdef") break;
    }
    if (ours) return entry;
    // Only the first default entry is kept, and a later matching machine still wins over it.
    if (!machine && !fallback) fallback = entry;
    // Resumes at the token that ended this entry, since the loop's ++i lands on it.
    i = j - 1;
  }
  return fallback;
}

std::optional<std::string> PromptPassword(const std::string& prompt) {
  const int tty = open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (tty < 0) return std::nullopt;
  termios old{};
  if (tcgetattr(tty, &old) != 0) {
    close(tty);
    return std::nullopt;
  }
  termios quiet = old;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  // ECHONL still echoes the line break, so the terminal moves on after the hidden input.
  quiet.c_lflag |= ECHONL;
  (void)!write(tty, prompt.data(), prompt.size());
  // TCSAFLUSH also drops input typed before the prompt.
  tcsetattr(tty, TCSAFLUSH, &quiet);
  std::string password;
  char c;
  while (read(tty, &c, 1) == 1 && c != '\n' && c != '\r') password += c;
  tcsetattr(tty, TCSAFLUSH, &old);
  close(tty);
  return password;
}

}  // namespace tabulon::cli
