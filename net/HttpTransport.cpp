/*
 * Finds a header's value by scanning the list in order and returning the first case-blind match.
 */
#include "net/HttpTransport.h"

#include "net/AsciiCase.h"

namespace tabulon::net {

std::string HeaderValue(const THeaders& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (SameWithoutCase(key, name)) return value;
  }
  return {};
}

}  // namespace tabulon::net
