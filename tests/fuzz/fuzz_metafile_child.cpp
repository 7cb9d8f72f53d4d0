// Any bytes as a metafile picture for the window, a WMF when the first
// byte is even, else an EMF: tabulon-metafile-svg (next to this program)
// converts them in a child process. Whatever the libraries do there,
// crash and hang included, the caller gets a well-formed SVG document or
// nothing, and lives on.
#include <pugixml.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "app/metafile/MetafileToSvg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tabulon;
  if (size < 1) return 0;
  static const TMetafileToSvg converter(MetafileChildNextToProgram(),
                                        {.Timeout = std::chrono::milliseconds(2000)});
  const std::string svg =
      converter.Convert(std::span<const uint8_t>(data + 1, size - 1), data[0] % 2 == 0 ? pkWmf : pkEmf);
  if (!svg.empty()) {
    pugi::xml_document document;
    if (!document.load_buffer(svg.data(), svg.size()) ||
        std::string(document.document_element().name()) != "svg")
      __builtin_trap();
  }
  return 0;
}
