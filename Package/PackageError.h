// The one exception class of the package layer (ZIP archives and the XML
// parts inside them). Its what() is the message shown to the user (UTF-8).
#pragma once

#include <stdexcept>
#include <string>

namespace tabulon {

class EPackageError : public std::runtime_error {
 public:
  explicit EPackageError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tabulon
