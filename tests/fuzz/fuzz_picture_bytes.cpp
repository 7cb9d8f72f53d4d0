// Any bytes as a picture's bytes from the workbook, of the kind the first
// byte names (its value modulo 6, in TXlsImgTypes order): what the import
// does with them before a cell picture is made, metafile header,
// placeable header and inflate included. Only the picture failures may
// come out; a WMF always leaves with a placeable header whose checksum
// holds, and nothing inflates past the cap.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "XlsAdapter/common/ExcelException.h"
#include "XlsAdapter/MetafileBlip.h"
#include "XlsAdapter/PictureBytes.h"
#include "platform/LittleEndian.h"

namespace {

using namespace tabulon;

void CheckPlaceableHeader(const std::vector<uint8_t>& wmf) {
  if (wmf.size() < kWmfPlaceableHeaderSize || GetU32(wmf.data()) != 0x9AC6CDD7) __builtin_trap();
  uint16_t checksum = 0;
  for (size_t word = 0; word < 10; ++word) checksum ^= GetU16(wmf.data() + 2 * word);
  if (GetU16(wmf.data() + 20) != checksum) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const auto kind = static_cast<TXlsImgTypes>(data[0] % 6);
  const std::span<const uint8_t> bytes(data + 1, size - 1);
  try {
    const TPictureFile file = PictureFileFromBlip(bytes, kind);
    if (file.Kind == TSheetPictureKind::Wmf) CheckPlaceableHeader(file.Bytes);
    if (file.Bytes.size() > kWmfPlaceableHeaderSize + std::max(bytes.size(), kMaxMetafileSize))
      __builtin_trap();
  } catch (const EExcelException&) {
  }
  return 0;
}
