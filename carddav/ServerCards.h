// What an address book holds before an upload writes to it: its members
// with their ETags (PROPFIND Depth 1), then their cards
// (addressbook-multiget REPORTs of a batch of members each, several at a
// time), each read for its UID, whether it is ours, and its comparable
// form.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "carddav/DavUrl.h"
#include "net/HttpTransport.h"

namespace tabulon::carddav {

struct TServerCard {
  std::string Path;   // where the server keeps it, as the server names it
  std::string ETag;   // as the server gave it, quotes included
  std::string Bytes;  // its text
  std::string Uid;    // empty when it has none
  std::optional<std::string> Source;      // X-TABULON-SOURCE: ours when set
  std::optional<std::string> Sent;        // X-TABULON-SENT
  std::optional<std::string> Comparable;  // none when it cannot be read
};

// Fills the card's Uid, Source, Sent and Comparable from its Bytes.
void ReadCardFacts(TServerCard& card);

// How much of an address book is read at most: a server's answers are
// hostile, and every card read is held until the upload ends.
struct TServerLimits {
  size_t MaxCards = 500'000;
  size_t MaxBytes = size_t{2} << 30;  // the cards' texts, together
};

// The cards of the address book at `book`, `batch` to a REPORT. A batch
// whose REPORT fails is asked again a card at a time. ECardDavError (or
// net::ENetError) when the members or a card cannot be read, or the book
// passes a limit: without them no write would be safe.
std::vector<TServerCard> ReadServerCards(net::THttpTransport& transport, const TUrl& book, size_t batch = 50,
                                         const std::function<bool()>& cancelled = {},
                                         const TServerLimits& limits = {});

// The card at `path` as the server holds it now (GET); none when there is
// nothing there (404). ECardDavError for another status.
std::optional<TServerCard> FetchCard(net::THttpTransport& transport, const TUrl& book, const std::string& path);

}  // namespace tabulon::carddav
