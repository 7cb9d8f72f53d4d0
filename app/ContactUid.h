// The UID of every exported contact: a name-based UUID (version 5) of the
// texts that say who the row is, so that the same sheet exported again
// gives the same UIDs and an address book that already holds a contact
// updates it instead of adding a copy.
//
// The name hashed is made of the row's cells paired with "FirstName",
// "LastName", "Name Prefix", "Company" and "Email", and of its first phone
// (the first of "Cell Phone" and "Other Phone", in pair order, whose cell
// is not blank), each trimmed of white space and in Unicode NFC, taken
// before any other change to the text. Each is written as its length in
// UTF-8 bytes, ":" and its bytes, so no two lists of texts give the same
// name. Rows that give the same name (a sheet that lists a person twice)
// get distinct UIDs: the n-th repeat adds n as one more such text, and
// the first keeps the plain name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/FieldPairs.h"
#include "gridio/CellGrid.h"
#include "platform/NameUuid.h"
#include "vcard/Types.h"

namespace tabulon {

// The namespace of contact UIDs: the version 5 UUID of the URL
// "https://tabulon.invalid/contact-uid" in the URL namespace,
// dd728afa-4ab3-59d4-97d6-511d7b852e53. Changing it changes every UID.
inline constexpr TUuid kContactUidNamespace = {0xdd, 0x72, 0x8a, 0xfa, 0x4a, 0xb3, 0x59, 0xd4,
                                               0x97, 0xd6, 0x51, 0x1d, 0x7b, 0x85, 0x2e, 0x53};

// The name a row's UID is made from, into `name` (emptied first).
void ContactUidName(const TCellGrid& grid, int32_t row, const TFieldPairs& pairs, std::string& name);

// The UIDs of one export, in row order.
class TContactUids {
 public:
  // The UID of the next contact, whose row gave `name`, as the contact's
  // ID in `version`: "urn:uuid:" and the UUID in 4.0 (RFC 6350 wants a
  // URI), the bare UUID in lower case otherwise.
  std::u16string Next(std::string_view name, TvCardVersion version);

 private:
  struct TUuidHash {
    size_t operator()(const TUuid& uuid) const;
  };
  // How many rows gave each plain UUID so far.
  std::unordered_map<TUuid, uint32_t, TUuidHash> FSeen;
  std::string FName;
};

}  // namespace tabulon
