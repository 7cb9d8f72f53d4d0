/*
 * Reads a spreadsheet drawing as XML events while tracking element depth. An anchor start opens a
 * picture record, and its from, to and ext children and the col and row fields beneath them fill
 * it from attributes and character data. A blip inside an xdr:pic gives the image id. At the
 * anchor's end the record is kept only if it turned out to be a picture with an image.
 */
#include "XlsxSheet/Drawings.h"

#include "Package/XmlStream.h"
#include "XlsxSheet/XlsxNames.h"
#include "XlsxSheet/XmlPart.h"

namespace tabulon::xlsx {
namespace {

// An EMU count or index from the file, held to what a sheet could use.
int64_t Bounded(std::string_view text) {
  const auto value = ParseInteger(text);
  // Negative or unparsable values become 0, and larger values are capped at 2^40.
  if (!value || *value < 0) return 0;
  return std::min<int64_t>(*value, int64_t{1} << 40);
}

class TDrawingHandler : public TXmlHandler {
 public:
  TDrawingHandler(std::vector<TDrawingPicture>& out, size_t max) : FOut(out), FMax(max) {}

  void StartElement(const TXmlName& name, const TXmlAttribute* attributes, size_t count) override {
    ++FDepth;
    const bool xdr = IsSpreadsheetDrawing(name.Namespace);
    const std::string_view local = name.Local;
    if (xdr && (local == "twoCellAnchor" || local == "oneCellAnchor")) {
      FAnchorDepth = FDepth;
      FCurrent = TDrawingPicture{};
      FIsPicture = false;
      // Only "absolute" stops the picture moving with its cells; any other editAs, or none, keeps
      // the default of true.
      if (const auto editAs = Attribute(attributes, count, "editAs")) FCurrent.MovesWithCells = *editAs != "absolute";
      return;
    }
    if (FAnchorDepth == 0) return;
    // A picture directly under the anchor or inside a group of shapes.
    if (xdr && local == "pic") FIsPicture = true;
    // Direct children of the anchor: the two corners, and the size of a one-cell anchor.
    if (xdr && FDepth == FAnchorDepth + 1) {
      if (local == "from") FMarker = &FCurrent.From;
      else if (local == "to") {
        FMarker = &FCurrent.To;
        FCurrent.HasTo = true;
      } else if (local == "ext") {
        FCurrent.Width = Bounded(Attribute(attributes, count, "cx").value_or(""));
        FCurrent.Height = Bounded(Attribute(attributes, count, "cy").value_or(""));
      }
      return;
    }
    // Children of from or to each select the marker field their text will fill; any other name
    // clears the selection, so its text is ignored.
    if (xdr && FMarker && FDepth == FAnchorDepth + 2) {
      FField = local == "col" ? &FMarker->Column
               : local == "colOff" ? &FMarker->ColumnOffset
               : local == "row" ? &FMarker->Row
               : local == "rowOff" ? &FMarker->RowOffset
                                   : nullptr;
      FText.clear();
      return;
    }
    // The picture's image: a:blip r:embed inside xdr:pic's blipFill.
    if (FIsPicture && IsDrawingMain(name.Namespace) && local == "blip" && FCurrent.EmbedId.empty()) {
      if (const auto embed = RelationshipAttribute(attributes, count, "embed")) FCurrent.EmbedId = std::string(*embed);
    }
  }

  void EndElement(const TXmlName&) override {
    if (FAnchorDepth != 0) {
      // The order of the checks matters: a field ends at anchor depth + 2, a marker at + 1, and
      // the anchor at its own depth.
      if (FField && FDepth == FAnchorDepth + 2) {
        *FField = Bounded(FText);
        FField = nullptr;
      } else if (FDepth == FAnchorDepth + 1) {
        FMarker = nullptr;
      } else if (FDepth == FAnchorDepth) {
        FAnchorDepth = 0;
        // Anchors past `maxPictures` are dropped without error.
        if (FIsPicture && !FCurrent.EmbedId.empty() && FOut.size() < FMax) FOut.push_back(FCurrent);
      }
    }
    --FDepth;
  }

  void Text(std::string_view text) override {
    // Text arrives in chunks; it is gathered only while a field is open and kept short, since a
    // marker number needs only a few digits.
    if (FField && FText.size() < 64) FText.append(text.substr(0, 64));
  }

 private:
  std::vector<TDrawingPicture>& FOut;
  size_t FMax;
  int FDepth = 0;
  int FAnchorDepth = 0;  // depth of the anchor being read, 0 outside one
  TDrawingPicture FCurrent;
  bool FIsPicture = false;
  TDrawingMarker* FMarker = nullptr;
  int64_t* FField = nullptr;
  std::string FText;
};

}  // namespace

std::vector<TDrawingPicture> ParseDrawing(const std::string& partName, std::string_view xml, size_t maxPictures) {
  std::vector<TDrawingPicture> pictures;
  TDrawingHandler handler(pictures, maxPictures);
  ParseXmlPart(handler, partName, xml);
  return pictures;
}

}  // namespace tabulon::xlsx
