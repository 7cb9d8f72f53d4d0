// EMF to SVG through libemf2svg.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tabulon {

// The SVG of an EMF; none when libemf2svg cannot convert it.
std::optional<std::string> EmfToSvg(std::span<const uint8_t> emf);

}  // namespace tabulon
