/*
 * Reads a record's CONTINUE chain as one run of bytes. It keeps the current link and offset for
 * ReadContinuedBytes, along with the count of bytes still ahead.
 */
#include "XlsAdapter/biff/EscherCursor.h"

#include "XlsAdapter/biff/ContinuedReader.h"

namespace tabulon {

namespace {
size_t ChainSize(const TBaseRecord& aRecord) {
  size_t size = 0;
  // The sizes of all links are added, so a record of 8224 bytes with a 100-byte CONTINUE gives
  // 8324.
  for (const TBaseRecord* r = &aRecord; r != nullptr; r = r->Continue()) size += r->DataSize();
  return size;
}
}  // namespace

TEscherCursor::TEscherCursor(const TBaseRecord& aRecord)
    : FRecord(&aRecord), FLeft(ChainSize(aRecord)) {}

void TEscherCursor::Read(uint8_t* dest, size_t count) {
  ReadContinuedBytes(FRecord, FPos, dest, count);
  // Callers keep count at most Left(), so this subtraction never wraps.
  FLeft -= count;
}

void TEscherCursor::Append(std::vector<uint8_t>& dest, size_t count) {
  const size_t old = dest.size();
  dest.resize(old + count);
  Read(dest.data() + old, count);
}

}  // namespace tabulon
