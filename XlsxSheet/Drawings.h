// A drawing part ("xl/drawings/drawing1.xml", DrawingML's spreadsheet
// drawing): the pictures laid on a sheet, each with the relationship id of
// its image and where it is anchored (two cells, or one cell and a size).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tabulon::xlsx {

// A corner: column and row from 0, offsets inside them in EMU (914,400
// to the inch).
struct TDrawingMarker {
  int64_t Column = 0;
  int64_t ColumnOffset = 0;
  int64_t Row = 0;
  int64_t RowOffset = 0;
};

struct TDrawingPicture {
  std::string EmbedId;  // r:embed of the picture's blip
  TDrawingMarker From;
  // Two-cell anchors give the far corner; one-cell anchors a size.
  bool HasTo = false;
  TDrawingMarker To;
  int64_t Width = 0;  // EMU, for one-cell anchors
  int64_t Height = 0;
  bool MovesWithCells = true;
};

// The pictures of the drawing, in the part's order; anchors of anything
// but a picture (shapes, charts) are left out. At most `maxPictures`.
std::vector<TDrawingPicture> ParseDrawing(const std::string& partName, std::string_view xml, size_t maxPictures);

}  // namespace tabulon::xlsx
