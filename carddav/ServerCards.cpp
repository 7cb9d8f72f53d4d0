/*
 * Reads an address book's cards in two rounds before anything is written. Members lists the book's
 * card members and their ETags with one Depth 1 PROPFIND. ReadServerCards then fetches their texts
 * with addressbook-multiget REPORTs of `batch` paths each, sent together through the transport.
 * TakeCards fills the shared members vector by path key and flags each filled entry in `got`, and
 * the members of a failed batch are asked again one REPORT each. Limits on card count and on total
 * answer bytes, and a cancel, stop the read with ECardDavError; FetchCard reads one card back with
 * a GET.
 */
#include "carddav/ServerCards.h"

#include <algorithm>
#include <unordered_map>

#include "carddav/CardCompare.h"
#include "carddav/CardDavError.h"
#include "carddav/CardText.h"
#include "carddav/DavRequests.h"
#include "carddav/DavXml.h"

namespace tabulon::carddav {
namespace {

// An ETag goes back in an If-Match header: one holding anything but
// visible ASCII (a line break would add headers of the server's choosing)
// is taken as none, so the card is never changed.
std::string SafeETag(std::string text) {
  // Any byte from 0x00 to 0x20 (controls and space), or from 0x7f up, empties the whole tag; a
  // quoted tag of visible characters passes whole, and CarryOutPlan refuses an update or delete
  // whose tag is empty.
  for (const char c : text) {
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) return {};
  }
  return text;
}

bool IsCollection(const TDavResponse& response) {
  const TDavElement* type = response.Property(kDavNs, "resourcetype");
  return type != nullptr && type->Child(kDavNs, "collection") != nullptr;
}

// The members of the book that are cards, with their ETags.
std::vector<TServerCard> Members(net::THttpTransport& transport, const TUrl& book) {
  const net::THttpRequest request = PropfindRequest(book, 1, "<D:resourcetype/><D:getetag/>");
  const net::THttpResponse response = transport.Send(request);
  if (response.Status != 207) throw ECardDavError(StatusReason(request, response));
  const std::string own = PathKey(book.Path);
  std::vector<TServerCard> members;
  for (const TDavResponse& member : ReadMultiStatus(response.Body, RequestName(request))) {
    const std::string path = ResolveHref(book, member.Href);
    // The book's own entry (same path key as the book) and sub-collections are skipped, as is any
    // member whose reported status is neither 0 nor 200.
    if (PathKey(path) == own || IsCollection(member) || (member.Status != 0 && member.Status != 200)) continue;
    TServerCard card;
    card.Path = path;
    // A member without getetag keeps an empty ETag.
    if (const TDavElement* etag = member.Property(kDavNs, "getetag")) card.ETag = SafeETag(etag->TrimmedText());
    members.push_back(std::move(card));
  }
  return members;
}

// Puts the texts of a multiget answer into the members they belong to
// (found by path key); members it does not name are left without.
void TakeCards(const net::THttpRequest& request, const net::THttpResponse& response, const TUrl& book,
               const std::unordered_map<std::string, size_t>& byKey, std::vector<TServerCard>& members,
               std::vector<bool>& got) {
  if (response.Status != 207) throw ECardDavError(StatusReason(request, response));
  for (const TDavResponse& answer : ReadMultiStatus(response.Body, RequestName(request))) {
    // The href is resolved against the book before its path key is looked up, so relative and
    // absolute hrefs for one card find the same member; answers for other paths are ignored.
    const auto found = byKey.find(PathKey(ResolveHref(book, answer.Href)));
    if (found == byKey.end()) continue;
    const TDavElement* data = answer.Property(kCardDavNs, "address-data");
    if (data == nullptr) continue;
    TServerCard& card = members[found->second];
    card.Bytes = data->Text;
    // An ETag in the multiget answer replaces the one from the PROPFIND, as it goes with the text
    // just read; without one the earlier tag stays.
    if (const TDavElement* etag = answer.Property(kDavNs, "getetag")) card.ETag = SafeETag(etag->TrimmedText());
    got[found->second] = true;
  }
}

}  // namespace

void ReadCardFacts(TServerCard& card) {
  card.Uid = PropertyValue(card.Bytes, "UID").value_or(std::string());
  card.Source = PropertyValue(card.Bytes, kSourceProperty);
  card.Sent = PropertyValue(card.Bytes, kSentProperty);
  card.Comparable = ComparableForm(card.Bytes);
}

std::vector<TServerCard> ReadServerCards(net::THttpTransport& transport, const TUrl& book, size_t batch,
                                         const std::function<bool()>& cancelled, const TServerLimits& limits) {
  std::vector<TServerCard> members = Members(transport, book);
  // The count is checked before any card is read, so a book that is too large costs one PROPFIND.
  if (members.size() > limits.MaxCards)
    throw ECardDavError("The address book holds more than " + std::to_string(limits.MaxCards) +
                        " entries: it is not read, and nothing was written");
  size_t bytes = 0;
  const auto tooLarge = [&] { return bytes > limits.MaxBytes; };
  const auto tooLargeError = [&] {
    // MaxBytes >> 20 gives whole MB: the default 2 << 30 shows as 2048.
    return ECardDavError("The address book's cards take more than " + std::to_string(limits.MaxBytes >> 20) +
                         " MB: they are not read, and nothing was written");
  };
  std::unordered_map<std::string, size_t> byKey;
  // Path keys lead back to member indexes; emplace keeps the first index when two members share a
  // key.
  for (size_t i = 0; i < members.size(); ++i) byKey.emplace(PathKey(members[i].Path), i);
  // With a batch of 0 the loop below would never advance, so it is raised to 1.
  batch = std::max<size_t>(batch, 1);
  std::vector<net::THttpRequest> requests;
  std::vector<std::pair<size_t, size_t>> ranges;  // the members each request asks for
  // Example: 120 members with batch 50 give three requests, for members [0,50), [50,100) and
  // [100,120); ranges keeps each request's slice so a failure can be retried member by member.
  for (size_t first = 0; first < members.size(); first += batch) {
    const size_t end = std::min(members.size(), first + batch);
    std::vector<std::string> paths;
    for (size_t i = first; i < end; ++i) paths.push_back(members[i].Path);
    requests.push_back(MultigetRequest(book, paths));
    ranges.emplace_back(first, end);
  }
  std::vector<bool> got(members.size(), false);
  std::vector<size_t> retry;  // members of the batches that failed
  transport.SendAll(
      requests,
      [&](size_t index, const net::THttpResponse& response, const std::string& error) {
        try {
          if (!error.empty()) throw ECardDavError(error);
          // Every answer body counts, even one that then fails to parse, so the limit bounds what
          // was received, not only what was kept.
          bytes += response.Body.size();
          TakeCards(requests[index], response, book, byKey, members, got);
        } catch (const std::exception&) {
          // A failure queues the whole slice, including members TakeCards had filled before it
          // threw; the got check below skips those.
          for (size_t i = ranges[index].first; i < ranges[index].second; ++i) retry.push_back(i);
        }
      },
      [&] { return tooLarge() || (cancelled && cancelled()); });
  if (tooLarge()) throw tooLargeError();
  if (cancelled && cancelled()) throw ECardDavError("Stopped before anything was written");
  // A batch too large for the transport, or one the server choked on:
  // its cards one at a time.
  for (const size_t i : retry) {
    if (got[i]) continue;
    const net::THttpRequest request = MultigetRequest(book, {members[i].Path});
    // Unlike in the batches, a failure here (a transport exception, or a status other than 207 in
    // TakeCards) ends the whole read.
    const net::THttpResponse response = transport.Send(request);
    bytes += response.Body.size();
    if (tooLarge()) throw tooLargeError();
    TakeCards(request, response, book, byKey, members, got);
  }
  std::vector<TServerCard> cards;
  for (size_t i = 0; i < members.size(); ++i) {
    // A member the multiget did not give was removed meanwhile.
    if (!got[i]) continue;
    ReadCardFacts(members[i]);
    cards.push_back(std::move(members[i]));
  }
  return cards;
}

std::optional<TServerCard> FetchCard(net::THttpTransport& transport, const TUrl& book, const std::string& path) {
  net::THttpRequest request;
  request.Method = "GET";
  request.Url = WithPath(book, path).Text();
  const net::THttpResponse response = transport.Send(request);
  // 410 counts as gone, like 404: the caller gets no card rather than an error.
  if (response.Status == 404 || response.Status == 410) return std::nullopt;
  if (response.Status != 200) throw ECardDavError(StatusReason(request, response));
  TServerCard card;
  card.Path = path;
  // Here the ETag comes from the response header, and it is screened the same way.
  card.ETag = SafeETag(HeaderOf(response.Headers, "ETag"));
  card.Bytes = response.Body;
  ReadCardFacts(card);
  return card;
}

}  // namespace tabulon::carddav
