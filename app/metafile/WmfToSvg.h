// WMF to SVG through libwmf's SVG device.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tabulon {

// The SVG of a WMF (with or without its placeable header); none when
// libwmf cannot read or play it.
std::optional<std::string> WmfToSvg(std::span<const uint8_t> wmf);

}  // namespace tabulon
