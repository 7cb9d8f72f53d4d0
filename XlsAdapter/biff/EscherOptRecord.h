// 0xF00B: a shape's properties. The record's instance is the number of
// properties n; property j is 6 bytes at data offset 6j: a u16 whose bits
// 0-13 are the property id, bit 14 marks a reference to a stored image and
// bit 15 complex data, then a u32 value. The complex data of the properties
// that have it follows the n entries, in property order, each as long as
// its value says.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "XlsAdapter/biff/EscherRecord.h"

namespace tabulon {

class TEscherBSERecord;

class TEscherOPTRecord : public TEscherDataRecord {
 public:
  static constexpr uint16_t kShapeNameProperty = 0x0380;

  using TEscherDataRecord::TEscherDataRecord;
  void Registered() override;
  // In a sheet's drawing: resolves the image references and reads the
  // shape name; a record that references an image becomes a picture of
  // the sheet. Fails with "Error loading Escher record" when the n
  // property entries do not fit in the record.
  void AfterCreate() override;

  // The stored images the properties reference, in property order.
  const std::vector<const TEscherBSERecord*>& BlipPtr() const { return FBlipPtr; }
  // For each of them, the data offset of the referencing property's value.
  const std::vector<uint32_t>& BlipPos() const { return FBlipPos; }
  // The shape's name; empty when it has none.
  const std::u16string& ShapeName() const { return FShapeName; }

 private:
  void AddBlip(uint32_t aPosition, uint32_t aValueOffset);
  void ReadShapeName(uint64_t aOffset, uint32_t aLength);

  std::vector<const TEscherBSERecord*> FBlipPtr;
  std::vector<uint32_t> FBlipPos;
  std::u16string FShapeName;
};

}  // namespace tabulon
