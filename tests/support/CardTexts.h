// vCard files as tests compare them: without the time they were written,
// and cut into their contacts.
#pragma once

#include <string>
#include <vector>

namespace tabulon::test {

// The text without its REV lines: every export writes the time it ran
// there; the rest must agree byte for byte.
inline std::string WithoutRev(std::string text) {
  size_t at;
  while ((at = text.find("REV:")) != std::string::npos) {
    const size_t end = text.find('\n', at);
    text.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
  }
  return text;
}

// The contacts of a file, each with its line ends, in order.
inline std::vector<std::string> Contacts(const std::string& file) {
  std::vector<std::string> out;
  for (size_t at = file.find("BEGIN:VCARD"); at != std::string::npos;) {
    const size_t next = file.find("BEGIN:VCARD", at + 1);
    out.push_back(file.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  return out;
}

}  // namespace tabulon::test
