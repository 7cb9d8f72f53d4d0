#include "app/metafile/EmfToSvg.h"

#include <emf2svg.h>

#include <cstdlib>
#include <vector>

namespace tabulon {

std::optional<std::string> EmfToSvg(std::span<const uint8_t> emf) {
  if (emf.empty()) return std::nullopt;
  // libemf2svg reads through a non-const pointer but does not write.
  std::vector<char> input(emf.begin(), emf.end());
  generatorOptions options{};
  options.nameSpace = nullptr;  // plain <svg> elements, no prefix
  options.verbose = false;
  options.emfplus = true;
  options.svgDelimiter = true;  // a whole document: <?xml ...?><svg> ... </svg>
  options.imgWidth = 0;          // the EMF's own size
  options.imgHeight = 0;
  char* out = nullptr;
  size_t length = 0;
  const int converted = emf2svg(input.data(), input.size(), &out, &length, &options);
  if (out == nullptr) return std::nullopt;
  std::string svg(out, length);
  std::free(out);
  if (converted == 0) return std::nullopt;
  return svg;
}

}  // namespace tabulon
