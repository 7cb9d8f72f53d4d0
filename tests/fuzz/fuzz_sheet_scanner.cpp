// The worksheet's row scanner held to the XML parser on any bytes: the
// part is read by the parser alone and with the scanner taking the rows
// it recognises, and both must keep the same cells (every field of them)
// or refuse with the same message. The first byte says how the scanned
// read is cut into pieces (1 to 255 bytes, 0: whole); the rest is the
// part.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tests/support/SheetReads.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = data[0];
  const std::string_view xml(reinterpret_cast<const char*>(data + 1), size - 1);
  const tabulon::xlsx::TSheetBudget budget{1 << 14, 1 << 20};
  const auto parsed = tabulon::testing::ReadSheet(xml, 0, false, budget);
  const auto scanned = tabulon::testing::ReadSheet(xml, piece, true, budget);
  if (parsed.Failure != scanned.Failure || parsed.Kept != scanned.Kept) {
    std::fprintf(stderr, "parser:  %s\n%s\nscanner: %s\n%s\n", parsed.Failure.c_str(), parsed.Kept.c_str(),
                 scanned.Failure.c_str(), scanned.Kept.c_str());
    std::abort();
  }
  return 0;
}
