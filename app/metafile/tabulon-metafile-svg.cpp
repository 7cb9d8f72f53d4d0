// tabulon-metafile-svg: a metafile picture as SVG, for the window.
//
//   tabulon-metafile-svg wmf|emf < METAFILE > SVG
//
// Reads a WMF (with or without its placeable header) or an EMF from
// standard input and writes it as an SVG document to standard output.
// Exits 0 with the SVG written; 1 when the metafile could not be converted
// (nothing is written then); 2 on a wrong argument or input beyond
// kMaxInput.
//
// The libraries that read the metafiles are C code that parses hostile
// bytes and that this project cannot mend, so the window never links
// them: it runs this program as a short-lived child under time and memory
// limits (app/metafile/MetafileToSvg.h), and a crash or hang here costs
// one picture its drawing, nothing more.
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/metafile/EmfToSvg.h"
#include "app/metafile/SvgDocument.h"
#include "app/metafile/WmfToSvg.h"

namespace {

// The largest metafile a cell picture holds (the import inflates at most
// 64 MiB), with its placeable header.
constexpr size_t kMaxInput = (size_t{64} << 20) + 22;

// All of standard input; none when it is longer than kMaxInput or cannot
// be read.
std::optional<std::vector<uint8_t>> ReadInput() {
  std::vector<uint8_t> input;
  uint8_t buffer[64 * 1024];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n == 0) return input;
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (input.size() + static_cast<size_t>(n) > kMaxInput) return std::nullopt;
    input.insert(input.end(), buffer, buffer + n);
  }
}

bool WriteAll(const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = write(STDOUT_FILENO, text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    written += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // No core dump of a crash in the libraries: RLIMIT_CORE, which the
  // window sets, does not hold where core dumps are piped to a collector.
  prctl(PR_SET_DUMPABLE, 0);
  if (argc != 2 || (std::strcmp(argv[1], "wmf") != 0 && std::strcmp(argv[1], "emf") != 0)) {
    std::fputs("usage: tabulon-metafile-svg wmf|emf < METAFILE > SVG\n", stderr);
    return 2;
  }
  const std::optional<std::vector<uint8_t>> input = ReadInput();
  if (!input) return 2;
  const bool wmf = std::strcmp(argv[1], "wmf") == 0;
  const std::optional<std::string> svg = wmf ? tabulon::WmfToSvg(*input) : tabulon::EmfToSvg(*input);
  if (!svg) return 1;
  const std::optional<std::string> normalized = tabulon::NormalizedSvg(*svg);
  if (!normalized) return 1;
  return WriteAll(*normalized) ? 0 : 1;
}
