// The one exception class of the delimited-text reader. Its what() is the
// message shown to the user (UTF-8).
#pragma once

#include <stdexcept>
#include <string>

namespace tabulon {

class ETextSheetError : public std::runtime_error {
 public:
  explicit ETextSheetError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tabulon
