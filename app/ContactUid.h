// The UID of every exported contact: a name-based UUID (version 5) of the
// texts that say who the row is, so that the same sheet exported again
// gives the same UIDs and an address book that already holds a contact
// updates it instead of adding a copy.
//
// The name hashed is made of the row's cells paired with "FirstName",
// "LastName", "Name Prefix", "Company" and "Email" (or the first field of
// the catalogue that fills the same: "Family Name", "Organization", "Home
// Email"...), and of its first phone (the first phone field, in pair
// order, whose cell is not blank), each trimmed of white space and in Unicode NFC, taken
// before any other change to the text. Each is written as its length in
// UTF-8 bytes, ":" and its bytes, so no two lists of texts give the same
// name. Rows that give the same name (a sheet that lists a person twice)
// get distinct UIDs: the n-th repeat adds n as one more such text, and
// the first keeps the plain name.
//
// With a key column (a contact's identifier in the user's own records), a
// row whose key cell is not blank gets the version 5 UUID of its key alone
// (trimmed, in NFC, as UTF-8) in a namespace of its own: the contact keeps
// its UID whatever else of it changes, and changing the key makes it a new
// contact. A row with a blank key gets the UID of its name as above. The
// n-th repeat of a key gets the UUID of the key and n, each written as a
// text of the name, in the same namespace.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// The namespace of the UIDs of keys: the version 5 UUID of the URL
// "https://tabulon.invalid/contact-key" in the URL namespace,
// 36f81e96-1878-59d4-8585-ac4673f9bb62. The key "CRM-0042" gives
// 1aba980b-2b2c-513c-9944-aa7134865472.
inline constexpr TUuid kContactKeyNamespace = {0x36, 0xf8, 0x1e, 0x96, 0x18, 0x78, 0x59, 0xd4,
                                               0x85, 0x85, 0xac, 0x46, 0x73, 0xf9, 0xbb, 0x62};

// The UIDs of one export, in row order.
class TContactUids {
 public:
  // For an export with these pairs (read once, here); `rows`: about how
  // many contacts the export makes (a hint); `keyColumn`: the grid column
  // (from 1) of the rows' keys, 0 for none.
  explicit TContactUids(const TFieldPairs& pairs, int32_t rows = 0, int32_t keyColumn = 0);

  // The UID of the contact of the grid's `row`, as the contact's ID in
  // `version`: "urn:uuid:" and the UUID in 4.0 (RFC 6350 wants a URI), the
  // bare UUID in lower case otherwise.
  std::u16string Next(const TCellGrid& grid, int32_t row, TvCardVersion version);
  // Next in two steps, for a caller with other work to do in between:
  // Start reads the row, Finish gives its UID.
  void Start(const TCellGrid& grid, int32_t row);
  std::u16string Finish(TvCardVersion version);

  // The same in two steps an export can run on different threads, each
  // thread with a maker of its own: Plain gives the UUID of the row's name
  // alone, in any order; Resolve, called in row order on one maker, gives
  // the row's UUID (the plain one unless an earlier row had the same).
  TUuid Plain(const TCellGrid& grid, int32_t row);
  TUuid Resolve(const TUuid& plain, const TCellGrid& grid, int32_t row);
  // The UUID as the contact's ID in `version`.
  static std::u16string IdText(const TUuid& uuid, TvCardVersion version);
  // IdText appended to `out`.
  static void AppendIdText(std::u16string& out, const TUuid& uuid, TvCardVersion version);

 private:
  // The plain UUIDs met so far, each by its first 64 bits (never 0: 0 marks
  // a free slot), in a table of open addressing: one probe for most rows
  // where a map would take a node and a bucket. Two different UUIDs that
  // share 64 bits (about one sheet in 10^10) only make the later one's
  // row count as a repeat, which still gives it a UID of its own.
  uint32_t CountRow(const TUuid& uuid);
  void Grow();
  static std::u16string_view Cell(const TCellGrid& grid, int32_t col, int32_t row);
  void AppendNamePart(std::u16string_view text);
  void MakeName(const TCellGrid& grid, int32_t row);
  TUuid MakeUuid();
  TUuid Repeated(const TUuid& plain, uint32_t repeat);

  // The columns of FirstName, LastName, Name Prefix, Company and Email (-1:
  // not paired), and those of the phones in pair order.
  std::array<int32_t, 5> FColumns{};
  std::vector<int32_t> FPhoneColumns;
  int32_t FKeyColumn = 0;
  // Whether the name made last is a row's key (FKeys) rather than its
  // name's texts (FUuids).
  bool FKeyed = false;
  TNameUuids FKeys{kContactKeyNamespace};

  TNameUuids FUuids{kContactUidNamespace};
  std::vector<uint64_t> FSlots;
  size_t FUsed = 0;
  // How often each UUID met more than once was met, by its 64 bits.
  std::unordered_map<uint64_t, uint32_t> FRepeats;
  TUuid FUuid{};      // the row's plain UUID, between Start and Finish
  std::string FName;  // the name of the row, reused from row to row
  std::string FPart;
};

}  // namespace tabulon
