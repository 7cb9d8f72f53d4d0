// The SVG the metafile libraries write, made safe for any SVG reader: it
// must parse as XML with an <svg> root, and it leaves as a document that
// says its namespace (libwmf's SVG names only a namespace of its own).
// A metafile's polyline is a line, never a filled shape, but libwmf writes
// its <polyline> without a fill, which SVG fills black: such a polyline
// gets fill="none".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tabulon {

// The document written anew; none when `svg` is not well-formed XML with
// an <svg> root element.
std::optional<std::string> NormalizedSvg(std::string_view svg);

}  // namespace tabulon
