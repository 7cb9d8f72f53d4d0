// The one exception class of the address-book upload: a server that cannot
// be used as asked (not found, refused, an answer that makes no sense).
// Its what() is the message shown to the user (UTF-8); it never holds a
// credential.
#pragma once

#include <stdexcept>
#include <string>

namespace tabulon::carddav {

class ECardDavError : public std::runtime_error {
 public:
  explicit ECardDavError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tabulon::carddav
