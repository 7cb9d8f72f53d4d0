// A PNG photo made JPEG, for address books that take photos as JPEG only
// (Apple's import turns a PNG into a grey placeholder on some iOS versions
// and always stores its photos as JPEG).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tabulon {

// The largest image made JPEG: 16 megapixels (48 MiB of pixels). A
// contact photo is rarely a tenth of it; a PNG that claims more is no
// photo to decode.
constexpr unsigned long long kMaxJpegPhotoPixels = 16ull * 1024 * 1024;

// The JPEG of a PNG image, its transparency laid over white; none when the
// bytes are no PNG that decodes, or it is larger than kMaxJpegPhotoPixels.
std::optional<std::string> PngAsJpeg(std::string_view png);

}  // namespace tabulon
