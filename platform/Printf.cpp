/*
 * Formats printf-style arguments into a std::string, first measuring with a null buffer, then
 * writing into a string sized to fit.
 */
#include "Printf.h"

#include <cstdarg>
#include <cstdio>

namespace tabulon {

std::string Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // The measuring call consumes its va_list, so it gets a copy.
  va_copy(copy, args);
  const int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  if (size > 0) {
    out.resize(static_cast<size_t>(size) + 1);
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(size));
  }
  va_end(args);
  return out;
}

}  // namespace tabulon
