// The texts with which a picture fails to become a cell picture. The
// import catches these failures and drops that one picture.
#pragma once

namespace tabulon {

namespace PictureMessages {
inline constexpr char NotPng[] = "The picture is not a PNG image";
inline constexpr char NotJpeg[] = "The picture is not a JPEG image";
inline constexpr char BadBitmap[] = "The picture is not a valid bitmap";
inline constexpr char ShortMetafileHeader[] = "The metafile picture's header is incomplete";
// The placeable header of a WMF would frame nothing.
inline constexpr char EmptyMetafile[] = "The metafile picture is empty";
// A compressed metafile whose stream is truncated or corrupt.
inline constexpr char DamagedMetafile[] = "The metafile picture's compressed data is damaged";
// A compressed metafile that inflates beyond the size its header declares.
inline constexpr char MetafileOverflow[] =
    "The metafile picture's data is larger than its header declares";
// A compressed metafile whose declared size is beyond the cap.
inline constexpr char MetafileTooLarge[] = "The metafile picture is too large";
// A picture past what one sheet's pictures may take
// (kMaxSheetPictureBytes).
inline constexpr char SheetPicturesTooLarge[] = "The sheet's pictures take more than 256 MiB";
}  // namespace PictureMessages

// Raises the reader's exception with one of the texts above.
[[noreturn]] void FailPicture(const char* message);

}  // namespace tabulon
