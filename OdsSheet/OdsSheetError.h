// The exception of the OpenDocument reader. Its what() is the message
// shown to the user (UTF-8).
#pragma once

#include <stdexcept>
#include <string>

namespace tabulon {

class EOdsError : public std::runtime_error {
 public:
  explicit EOdsError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tabulon
