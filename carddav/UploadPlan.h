// What an upload will do, decided from our cards and the server's before
// anything is written (and all a dry run shows):
//   create     no card of the address book has the contact's UID: PUT with
//              If-None-Match: * at an address made from the UID;
//   update     our card of that UID differs, and the server's copy is as
//              we sent it: PUT with If-Match: its ETag, at its address;
//   unchanged  our card of that UID equals the contact: nothing sent;
//   delete     (--delete-missing) a card this sheet wrote whose row is
//              gone, as we sent it: DELETE with If-Match;
//   left alone a card another program wrote (no X-TABULON-SOURCE), a card
//              of another sheet, or one changed on the server since we
//              sent it. A contact whose card is left alone did not arrive:
//              it counts as failed and says why.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "carddav/DavUrl.h"
#include "carddav/ServerCards.h"

namespace tabulon::carddav {

// One contact of the sheet as the upload sends it.
struct TOurCard {
  std::string Uid;
  std::string Name;        // its FN, for messages
  std::string Bytes;       // as sent: the export's card, marked as ours
  std::string Comparable;  // its comparable form
};

// The contact of the export's bytes `exported` (one card, as the export
// writes it), marked with `source` and the digest of what is sent.
// ECardDavError when the card cannot be read back or has no UID.
TOurCard MakeOurCard(std::string_view exported, std::string_view source);

enum class TStepKind {
  Create,
  Update,
  Unchanged,
  Delete,
  Theirs,         // the UID belongs to a card another program wrote
  ChangedThere,   // our card was changed on the server since we sent it
  RepeatedUid,    // a row before gave the same UID
  LeftAlone,      // a server card no contact of the sheet is for
};

struct TPlanStep {
  TStepKind Kind;
  int Ours = -1;    // the contact (index in ours), -1 for a server card alone
  int Server = -1;  // the server card (index), -1 for none
  std::string Path; // where to write or delete
  std::string ETag; // for If-Match
};

struct TUploadPlan {
  std::vector<TPlanStep> Steps;  // ours in order, then the server's cards alone
};

// `source`: this sheet's X-TABULON-SOURCE. `book`: the collection.
TUploadPlan MakeUploadPlan(const std::vector<TOurCard>& ours, const std::vector<TServerCard>& server,
                           const TUrl& book, std::string_view source, bool deleteMissing);

// Whether the server's card is as we sent it: it carries the digest of
// its own comparable form (or a digest of a form this version does not
// make, which cannot tell).
bool UntouchedSinceSent(const TServerCard& card);

// "create", "update", "unchanged", "delete", "left alone"...
std::string_view StepName(TStepKind kind);

}  // namespace tabulon::carddav
