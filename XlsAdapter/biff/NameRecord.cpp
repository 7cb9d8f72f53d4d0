/*
 * Reads a NAME record's name and, when its formula starts with a 3-D reference or area token, that
 * token's sheet, rows and columns. The name's length is at byte 3, its option byte at 14 and its
 * characters from 15. The tokens follow the name, and each getter returns -1 when no such token
 * comes first or a field lies past the data.
 */
#include "XlsAdapter/biff/NameRecord.h"

#include "platform/LittleEndian.h"

namespace tabulon {
namespace {

constexpr size_t kNameChars = 15;

}  // namespace

std::u16string TNameRecord::Name() const {
  const size_t count = GetByte(3);
  std::u16string name(count, u'\0');
  // Bit 0 of byte 14 selects two-byte characters over one-byte ones.
  if ((GetByte(14) & 0x01) != 0) {
    CheckField(kNameChars, count * 2);
    for (size_t i = 0; i < count; ++i) name[i] = GetU16(&Data()[kNameChars + 2 * i]);
  } else {
    CheckField(kNameChars, count);
    for (size_t i = 0; i < count; ++i) name[i] = Data()[kNameChars + i];
  }
  return name;
}

size_t TNameRecord::FirstToken() const {
  const size_t charSize = (GetByte(14) & 0x01) != 0 ? 2 : 1;
  return kNameChars + GetByte(3) * charSize;
}

TNameRecord::TRefKind TNameRecord::FirstTokenKind() const {
  const size_t t = FirstToken();
  // A formula length of 0 at byte 4, or a name that fills the data, leaves no token to look at.
  if (GetWord(4) == 0 || t >= Data().size()) return rkNone;
  switch (Data()[t]) {
    case 0x3B: case 0x5B: case 0x7B: return rkArea3d;
    case 0x3A: case 0x5A: case 0x7A: return rkRef3d;
    default: return rkNone;
  }
}

int32_t TNameRecord::WordOrNone(size_t ofs) const {
  if (ofs + 2 > Data().size()) return -1;
  return GetU16(&Data()[ofs]);
}

int32_t TNameRecord::ColumnOrNone(size_t ofs) const {
  return ofs + 2 > Data().size() ? -1 : Data()[ofs];
}

int32_t TNameRecord::GetR1() const {
  return FirstTokenKind() == rkNone ? -1 : WordOrNone(FirstToken() + 3);
}

int32_t TNameRecord::GetR2() const {
  switch (FirstTokenKind()) {
    case rkArea3d: return WordOrNone(FirstToken() + 5);
    // A single reference has one row and one column, so both ends of the range read the same
    // fields.
    case rkRef3d: return WordOrNone(FirstToken() + 3);
    default: return -1;
  }
}

int32_t TNameRecord::GetC1() const {
  switch (FirstTokenKind()) {
    case rkArea3d: return ColumnOrNone(FirstToken() + 7);
    case rkRef3d: return ColumnOrNone(FirstToken() + 5);
    default: return -1;
  }
}

int32_t TNameRecord::GetC2() const {
  switch (FirstTokenKind()) {
    case rkArea3d: return ColumnOrNone(FirstToken() + 9);
    case rkRef3d: return ColumnOrNone(FirstToken() + 5);
    default: return -1;
  }
}

int32_t TNameRecord::RefersToSheet(const TReferences& References) const {
  if (FirstTokenKind() == rkNone) return -1;
  const int32_t index = WordOrNone(FirstToken() + 1);
  if (index < 0) return -1;
  return References.GetSheet(static_cast<uint16_t>(index));
}

}  // namespace tabulon
