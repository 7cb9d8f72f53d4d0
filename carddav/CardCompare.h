// Cards compared as contacts, not as bytes: a server stores a card
// rewritten (its own line folding, property order, a PRODID or REV of its
// own), so the bytes it gives back are seldom the bytes sent. A card is
// read into the contact model and written again in one fixed form, without
// REV and PRODID, in version 3.0; two cards are equal when those forms are.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tabulon::carddav {

// The fixed form of the first contact of `card`; none when it holds no
// contact or cannot be read.
std::optional<std::string> ComparableForm(std::string_view card);

// The digest a card carries as X-TABULON-SENT: "v1-" and 40 hex digits of
// the SHA-1 of its comparable form. The prefix names the comparable form:
// should the form ever change, digests of the old one are told apart
// rather than taken for cards changed on the server.
inline constexpr std::string_view kSentDigestForm = "v1-";
std::string SentDigest(std::string_view comparable);

}  // namespace tabulon::carddav
