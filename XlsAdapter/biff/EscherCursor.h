// Reading the data of a BIFF record and its CONTINUE chain as one run of
// bytes, as the drawing records are stored: an OfficeArt record may start
// in one piece of the chain and end in another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "XlsAdapter/biff/BaseRecord.h"

namespace tabulon {

class TEscherCursor {
 public:
  // At the start of `aRecord`'s data, with its whole CONTINUE chain ahead.
  explicit TEscherCursor(const TBaseRecord& aRecord);

  // Bytes left from the position to the end of the chain.
  size_t Left() const { return FLeft; }
  // Reads `count` bytes (at most Left()) into `dest`.
  void Read(uint8_t* dest, size_t count);
  // Appends `count` bytes (at most Left()) to `dest`.
  void Append(std::vector<uint8_t>& dest, size_t count);

 private:
  const TBaseRecord* FRecord;
  uint32_t FPos = 0;
  size_t FLeft;
};

}  // namespace tabulon
