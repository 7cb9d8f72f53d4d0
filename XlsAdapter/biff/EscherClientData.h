// The object that a sheet's drawing hands to a client-data or
// client-text-box record: the OBJ record (with what belongs to it, such as
// an embedded chart) or the TXO record that follows the record in the
// sheet's record stream.
#pragma once

#include <cstdint>
#include <optional>

#include "XlsAdapter/biff/BaseRecord.h"

namespace tabulon {

class TEscherClientObject {
 public:
  virtual ~TEscherClientObject() = default;
  // The object id of an OBJ record's common object data; none for a text
  // object or an OBJ record without it.
  virtual std::optional<uint16_t> ObjId() const = 0;
  // Drawing data that the object's own records carry on with (the
  // CONTINUE chain left on an embedded chart's EOF record), or none. The
  // drawing goes on loading from it.
  virtual const TBaseRecord* RemainingData() const { return nullptr; }
};

}  // namespace tabulon
