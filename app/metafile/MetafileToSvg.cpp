/*
 * Sends a metafile's bytes to the separate conversion program through RunLimitedChild, with "wmf"
 * or "emf" as its one argument, and turns any failure, or an exception on the way, into an empty
 * string. It also finds that program's path beside the running executable by reading
 * /proc/self/exe.
 */
#include "app/metafile/MetafileToSvg.h"

#include <unistd.h>

#include <climits>
#include <utility>

namespace tabulon {

TMetafileToSvg::TMetafileToSvg(std::string childProgram, TMetafileLimits limits)
    : FChildProgram(std::move(childProgram)), FLimits(limits) {}

std::string TMetafileToSvg::Convert(std::span<const uint8_t> metafile,
                                    TCellPictureKind kind) const noexcept {
  // Kinds other than WMF and EMF never start a child.
  if (kind != pkWmf && kind != pkEmf) return {};
  try {
    std::optional<std::string> svg =
        RunLimitedChild(FChildProgram, {kind == pkWmf ? "wmf" : "emf"}, metafile, FLimits);
    return svg ? std::move(*svg) : std::string();
  } catch (...) {  // std::bad_alloc: no picture rather than no window
    return {};
  }
}

std::string MetafileChildNextToProgram() {
  char path[PATH_MAX];
  // readlink writes no terminating NUL, so the string is built from the returned length; a length
  // of 0 or below gives an empty path.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  const std::string program(path, static_cast<size_t>(length));
  const size_t slash = program.rfind('/');
  if (slash == std::string::npos) return {};
  return program.substr(0, slash + 1) + kMetafileChildName;
}

}  // namespace tabulon
