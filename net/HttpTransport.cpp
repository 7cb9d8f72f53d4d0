#include "net/HttpTransport.h"

#include <algorithm>
#include <cctype>

namespace tabulon::net {

namespace {

bool SameWithoutCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

}  // namespace

std::string HeaderValue(const THeaders& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (SameWithoutCase(key, name)) return value;
  }
  return {};
}

}  // namespace tabulon::net
