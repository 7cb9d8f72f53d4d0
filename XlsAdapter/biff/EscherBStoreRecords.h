// The drawing group's records that sheet drawings read: the image store
// (BStore) with one BSE record per stored image, and the drawing-group
// record.
#pragma once

#include <cstdint>

#include "XlsAdapter/biff/EscherRecord.h"

namespace tabulon {

// 0xF001: the image store; its children are BSE records, which shape
// properties name by their 1-based position. One per workbook.
class TEscherBStoreRecord : public TEscherContainerRecord {
 public:
  using TEscherContainerRecord::TEscherContainerRecord;
  void Registered() override;
};

// 0xF007: one stored image. Data: byte 0 the image type for Windows (2 EMF,
// 3 WMF, 4 PICT, 5 JPEG, 6 PNG, 7 DIB), byte 1 the type for Macintosh,
// bytes 2-17 an identifier, 18-19 a tag, 20-23 the image size, 24-27 the
// reference count, 28-31 a delay offset, byte 33 the length of the name
// that starts at byte 36; then the image's own record (8-byte header,
// identifiers, and the image). Pictures are read from it on demand
// (DrawingPictures.h), so that one unreadable image fails only its picture.
class TEscherBSERecord : public TEscherDataRecord {
 public:
  static constexpr size_t kFixedSize = 36;

  using TEscherDataRecord::TEscherDataRecord;
  uint8_t WinBlipType() const { return Data().empty() ? 0 : Data()[0]; }
  uint32_t ReferenceCount() const { return CardinalAt(24); }
};

// 0xF006: the drawing-group record (shape id clusters). One per workbook.
class TEscherDggRecord : public TEscherDataRecord {
 public:
  using TEscherDataRecord::TEscherDataRecord;
  void Registered() override;
};

}  // namespace tabulon
