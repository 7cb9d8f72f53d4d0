// Part names inside a package, resolved as the Open Packaging Conventions
// (ECMA-376 Part 2) resolve a relationship's target: relative to the folder
// of the source part, "." and ".." segments folded, and never leaving the
// package. A target that would leave it, or that is absolute in the sense
// of a URL with a scheme, resolves to nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tabulon {

// The part that `target` names when a relationship of `sourcePart` points
// to it ("xl/drawings/drawing1.xml" + "../media/image1.png" gives
// "xl/media/image1.png"; a target starting with "/" is taken from the
// package's root). Percent-escapes are decoded. None when the target
// leaves the package or is not a part name.
std::optional<std::string> ResolvePartName(std::string_view sourcePart, std::string_view target);

// The relationships part of `part` ("xl/workbook.xml" gives
// "xl/_rels/workbook.xml.rels"; "" gives "_rels/.rels").
std::string RelationshipsPartOf(std::string_view part);

}  // namespace tabulon
