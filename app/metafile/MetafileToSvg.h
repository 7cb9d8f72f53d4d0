// A metafile picture (WMF, EMF) as SVG, for the window to draw.
//
// The conversion itself runs in a child process, tabulon-metafile-svg,
// installed next to the window's program: the libraries that read
// metafiles are C code that parses hostile bytes and that we cannot mend,
// so they never run inside the window. The child gets the bytes on its
// standard input and writes the SVG to its standard output, under limits
// set before it starts: CPU time, address space, no core dump, no file
// written. The window's side writes and reads at once (a child that writes
// before it has read everything never stalls it), takes at most
// MaxOutput bytes of SVG, and kills the child when the wall-clock time is
// up. A crash, hang, refusal or failure of any kind gives an empty result,
// which the window shows as its placeholder.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "app/metafile/LimitedChild.h"
#include "gridio/CellGrid.h"

namespace tabulon {

// Limits of one conversion; MaxOutput is the most SVG taken.
using TMetafileLimits = TChildLimits;

class TMetafileToSvg {
 public:
  // `childProgram`: the path of tabulon-metafile-svg (or of a program that
  // behaves as it does).
  explicit TMetafileToSvg(std::string childProgram, TMetafileLimits limits = {});

  // The SVG document of a pkWmf or pkEmf picture's bytes (a cell picture's
  // Bytes); empty for any other kind and on any failure. Never throws, and
  // returns once Limits().Timeout has passed at the latest (plus the
  // moment it takes to reap a killed child). Safe to call from several
  // threads at once.
  std::string Convert(std::span<const uint8_t> metafile, TCellPictureKind kind) const noexcept;

  const std::string& ChildProgram() const { return FChildProgram; }
  const TMetafileLimits& Limits() const { return FLimits; }

 private:
  std::string FChildProgram;
  TMetafileLimits FLimits;
};

// The child's name, and its path next to the running program (the window
// finds it where it is installed); empty when the running program's path
// cannot be read.
inline constexpr char kMetafileChildName[] = "tabulon-metafile-svg";
std::string MetafileChildNextToProgram();

}  // namespace tabulon
