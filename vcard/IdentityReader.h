// The reader's view of who the contacts of some vCard text are, and no
// more: each contact's formatted name and UID, as ReadVCard would give
// them, and the error ReadVCard would raise. Checking what a writer wrote
// wants only these; reading every property of every contact into a card
// to throw it away costs several times what writing it did.
//
// The lines are taken apart as the reader takes them apart (line breaks,
// quoted-printable soft line breaks, folding, the charset of the bytes);
// a line that can change a contact's name or UID, or that the reader may
// refuse (a date), is read as the reader reads it; every other line is
// passed over where it stands in the bytes, without being copied or
// decoded. Bytes the reader would not read as UTF-8 are handed to the
// reader itself.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vcard/Types.h"

namespace tabulon {

struct TvIdentity {
  std::u16string FullName;  // as TvContact::FullName() reads it
  std::u16string ID;        // as TvContact::ID() reads it
};

class TvIdentityReader {
 public:
  // The contacts ReadVCard would add to a card for `bytes`, in order,
  // each with the FullName() and ID() ReadVCard would give it; valid until
  // the next Read. EvCardError where ReadVCard raises one.
  std::span<const TvIdentity> Read(std::string_view bytes);

 private:
  // One line as the reader has it once its soft line breaks are joined
  // and its folded continuations unfolded.
  void ReadLine(std::string_view line);
  // A line of the contact that is not one of the common plain forms: as
  // the reader's line reading does it, over UTF-16.
  void ReadLineInFull(std::string_view line);
  void ReadWithReader(std::string_view bytes);
  void BeginContact();
  TvIdentity& Current() { return FIdentities[FCount - 1]; }

  // The first FCount are this read's; the strings of the others are kept
  // for the next reads to reuse.
  std::vector<TvIdentity> FIdentities;
  size_t FCount = 0;
  bool FInContact = false;
  TvCardVersion FVersion = vv30;  // the current contact's
  std::string FJoined;            // a line joined from several
  std::u16string FLine;           // ReadLineInFull's buffers
  std::u16string FUpper;
};

}  // namespace tabulon
