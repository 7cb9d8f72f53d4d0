/*
 * Decodes and re-encodes BIFF8 strings whose characters may run across CONTINUE records. Read
 * clears the previous contents, then reads the count, option byte, optional run count and far-east
 * size, characters, runs and far-east block in stored order. TotalSize and CopyToPtr give back
 * that same layout. DecodeCharacters reuses the character reader for records that keep the count
 * and options elsewhere.
 */
#include "XlsAdapter/biff/ExcelString.h"

#include <cstring>

#include "XlsAdapter/biff/ContinuedReader.h"
#include "XlsAdapter/common/RichString.h"
#include "platform/LittleEndian.h"
#include "platform/TextEncoding.h"

namespace tabulon {

// Each run is 4 bytes, two u16 values, so `runs` must hold at least 4 * count bytes.
TRTFRunList DecodeRTFRuns(const uint8_t* runs, size_t count) {
  TRTFRunList list(count);
  for (size_t i = 0; i < count; ++i) {
    list[i] = {GetU16(runs + 4 * i), GetU16(runs + 4 * i + 2)};
  }
  return list;
}

TExcelString::TExcelString(int aStrLenLength, const TBaseRecord*& aRecord, uint32_t& ofs) {
  Read(aStrLenLength, aRecord, ofs);
}

void TExcelString::Read(int aStrLenLength, const TBaseRecord*& aRecord, uint32_t& ofs) {
  // Any width other than 1 is treated as 2.
  StrLenLength = aStrLenLength == 1 ? 1 : 2;
  NumberRichTextFormats = 0;
  FarEastDataSize = 0;
  RichTextFormats.clear();
  FarEastData.clear();
  uint8_t field[4] = {};
  ReadContinuedBytes(aRecord, ofs, field, StrLenLength);
  StrLen = StrLenLength == 1 ? field[0] : GetU16(field);
  ReadContinuedBytes(aRecord, ofs, &OptionFlags, 1);
  if (HasRichText()) {
    ReadContinuedBytes(aRecord, ofs, field, 2);
    NumberRichTextFormats = GetU16(field);
  }
  if (HasFarInfo()) {
    ReadContinuedBytes(aRecord, ofs, field, 4);
    FarEastDataSize = GetU32(field);
  }

  // The segment flags follow the width of the current piece, because each continuation starts with
  // its own option byte.
  uint8_t segmentFlags = OptionFlags;
  uint32_t done = 0;
  ReadContinuedChars(aRecord, ofs, ShortData, WideData, OptionFlags, segmentFlags, done, StrLen);
  // Only the buffer that matches the final wide bit is kept, so GetValue and CopyToPtr read a
  // single one.
  if ((OptionFlags & kWide) != 0) {
    ShortData.clear();
  } else {
    WideData.clear();
  }

  ReadContinuedBlock(aRecord, ofs, size_t{NumberRichTextFormats} * 4, RichTextFormats);
  ReadContinuedBlock(aRecord, ofs, FarEastDataSize, FarEastData);
}

std::u16string DecodeCharacters(const TBaseRecord& aRecord, uint32_t ofs, uint32_t count,
                                uint8_t options) {
  const TBaseRecord* record = &aRecord;
  std::string shortData;
  std::u16string wideData;
  // Only the wide bit is passed on; any rich-text or far-east bits in `options` are ignored.
  uint8_t optionFlags = options & TExcelString::kWide;
  uint8_t segmentFlags = optionFlags;
  uint32_t done = 0;
  ReadContinuedChars(record, ofs, shortData, wideData, optionFlags, segmentFlags, done, count);
  return (optionFlags & TExcelString::kWide) != 0 ? wideData : FromLatin1(shortData);
}

uint64_t TExcelString::TotalSize() const {
  // For example, 3 wide characters with a 2-byte count and rich text with 2 runs give 3*2 + 2 + 1
  // = 9, plus 2 + 8 = 19 bytes.
  uint64_t size = uint64_t{StrLen} * GetCharSize() + StrLenLength + 1;
  if (HasRichText()) size += 2 + 4 * uint64_t{NumberRichTextFormats};
  if (HasFarInfo()) size += 4 + uint64_t{FarEastDataSize};
  return size;
}

std::u16string TExcelString::GetValue() const {
  return (OptionFlags & kWide) != 0 ? WideData : FromLatin1(ShortData);
}

// `dest` must have room for TotalSize() bytes.
void TExcelString::CopyToPtr(uint8_t* dest) const {
  if (StrLenLength == 1) {
    *dest++ = static_cast<uint8_t>(StrLen);
  } else {
    SetU16(dest, StrLen);
    dest += 2;
  }
  *dest++ = OptionFlags;
  if (HasRichText()) {
    SetU16(dest, NumberRichTextFormats);
    dest += 2;
  }
  if (HasFarInfo()) {
    SetU32(dest, FarEastDataSize);
    dest += 4;
  }
  if ((OptionFlags & kWide) != 0) {
    for (char16_t c : WideData) {
      SetU16(dest, c);
      dest += 2;
    }
  } else {
    std::memcpy(dest, ShortData.data(), ShortData.size());
    dest += ShortData.size();
  }
  // The runs are written back as the raw stored bytes, not rebuilt from decoded values.
  if (!RichTextFormats.empty()) {
    std::memcpy(dest, RichTextFormats.data(), RichTextFormats.size());
    dest += RichTextFormats.size();
  }
  if (!FarEastData.empty()) std::memcpy(dest, FarEastData.data(), FarEastData.size());
}

}  // namespace tabulon
