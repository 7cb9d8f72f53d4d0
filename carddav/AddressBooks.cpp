/*
 * Finds CardDAV address books by chaining PROPFIND requests that all ask for the same properties.
 * FindAddressBooks first asks about `start` at Depth 0. If that answer describes an address book,
 * it is returned. Otherwise the search tries, in order, the addressbook-home-set, the
 * current-user-principal, the members of `start` itself, and finally /.well-known/carddav. Only
 * when none of these leads to a book does it pick an error from the first answer's status. Every
 * href is resolved against TFound::Base, the URL the answer actually came from, so relative hrefs
 * stay right after a redirect.
 */
#include "carddav/AddressBooks.h"

#include "carddav/CardDavError.h"
#include "carddav/DavRequests.h"
#include "carddav/DavXml.h"

namespace tabulon::carddav {
namespace {

// One property list serves every request, so any answer can be tested as a book, a principal or a
// home without asking again.
constexpr std::string_view kBookProperties =
    "<D:resourcetype/><D:displayname/><D:current-user-principal/><C:addressbook-home-set/>"
    "<C:supported-address-data/>";

// The multistatus answer to a PROPFIND, with the URL its hrefs are
// relative to (where the answer came from, after redirects). Throws for a
// 401 and for an answer that is not a multistatus; other statuses give no
// responses.
struct TFound {
  TUrl Base;
  int Status = 0;
  std::vector<TDavResponse> Responses;
};

TFound Propfind(net::THttpTransport& transport, const TUrl& url, int depth) {
  const net::THttpRequest request = PropfindRequest(url, depth, kBookProperties);
  const net::THttpResponse response = transport.Send(request);
  // Base starts as the asked URL. It is replaced only by a same-origin answered URL that parses;
  // one that fails to parse is ignored.
  TFound found{url, response.Status, {}};
  if (!response.Url.empty()) {
    try {
      const TUrl answered = ParseUrl(response.Url);
      // The transport follows redirects only on the same host.
      if (answered.Origin() == url.Origin()) found.Base = answered;
    } catch (const ECardDavError&) {
    }
  }
  // The 401 check comes before the 207 check, so a refused login stops the whole search instead of
  // letting the caller try other addresses.
  if (response.Status == 401) throw ECardDavError(StatusReason(request, response));
  // A 403 or 404 returns with no responses, so callers fall through to the next way. Status is
  // still kept so FindAddressBooks can word its final error.
  if (response.Status != 207) return found;
  found.Responses = ReadMultiStatus(response.Body, RequestName(request));
  return found;
}

bool IsAddressBook(const TDavResponse& response) {
  const TDavElement* type = response.Property(kDavNs, "resourcetype");
  // A plain collection does not count; resourcetype must hold a CardDAV addressbook child.
  return type != nullptr && type->Child(kCardDavNs, "addressbook") != nullptr;
}

// The href inside a property (<D:current-user-principal><D:href>...),
// resolved; empty when there is none.
std::string HrefIn(const TDavResponse& response, std::string_view ns, std::string_view local, const TUrl& base) {
  const TDavElement* property = response.Property(ns, local);
  if (property == nullptr) return {};
  const TDavElement* href = property->Child(kDavNs, "href");
  if (href == nullptr || href->TrimmedText().empty()) return {};
  return ResolveHref(base, href->TrimmedText());
}

TAddressBook BookOf(const TDavResponse& response, const TUrl& base) {
  TAddressBook book;
  std::string path = ResolveHref(base, response.Href);
  // A missing trailing slash is added, so an href of "/books/work" and one of "/books/work/" give
  // the same Url.
  if (path.empty() || path.back() != '/') path += '/';
  book.Url = WithPath(base, path);
  if (const TDavElement* name = response.Property(kDavNs, "displayname")) book.DisplayName = name->TrimmedText();
  if (const TDavElement* data = response.Property(kCardDavNs, "supported-address-data")) {
    for (const TDavElement& type : data->Children) {
      // Any address-data-type child with version 4.0 is enough; other children and attributes do
      // not clear the flag.
      if (type.Is(kCardDavNs, "address-data-type") && type.Attribute("version") == "4.0") book.TakesVersion4 = true;
    }
  }
  return book;
}

// The responses of `found` about `url` itself (its first, by path).
const TDavResponse* Own(const TFound& found, const TUrl& url) {
  // A response is "own" when its resolved href has the same PathKey as the asked path, or as the
  // redirected Base path. Hrefs that fail to resolve are skipped rather than aborting the search.
  const std::string key = PathKey(url.Path);
  for (const TDavResponse& response : found.Responses) {
    try {
      if (PathKey(ResolveHref(found.Base, response.Href)) == key ||
          PathKey(ResolveHref(found.Base, response.Href)) == PathKey(found.Base.Path))
        return &response;
    } catch (const ECardDavError&) {
    }
  }
  // When nothing matches by path, a lone response is still taken as the answer about `url`.
  return found.Responses.size() == 1 ? &found.Responses.front() : nullptr;
}

// The address books among the members of a collection (Depth 1).
std::vector<TAddressBook> BooksIn(net::THttpTransport& transport, const TUrl& home) {
  // At Depth 1 the collection itself is among the responses; it is kept only when it is itself an
  // address book.
  const TFound found = Propfind(transport, home, 1);
  std::vector<TAddressBook> books;
  for (const TDavResponse& response : found.Responses) {
    if (IsAddressBook(response)) books.push_back(BookOf(response, found.Base));
  }
  return books;
}

// The address books of a principal: its addressbook-home-set's members.
std::vector<TAddressBook> BooksOfPrincipal(net::THttpTransport& transport, const TUrl& principal) {
  const TFound found = Propfind(transport, principal, 0);
  const TDavResponse* own = Own(found, principal);
  // No own response, or no home-set in it, ends this way with an empty list, so the caller tries
  // the next way.
  if (own == nullptr) return {};
  const std::string home = HrefIn(*own, kCardDavNs, "addressbook-home-set", found.Base);
  if (home.empty()) return {};
  return BooksIn(transport, WithPath(found.Base, home));
}

}  // namespace

std::vector<TAddressBook> FindAddressBooks(net::THttpTransport& transport, const TUrl& start) {
  const TFound first = Propfind(transport, start, 0);
  if (const TDavResponse* own = Own(first, start)) {
    if (IsAddressBook(*own)) return {BookOf(*own, first.Base)};
    const std::string home = HrefIn(*own, kCardDavNs, "addressbook-home-set", first.Base);
    if (!home.empty()) {
      std::vector<TAddressBook> books = BooksIn(transport, WithPath(first.Base, home));
      // An empty home is not returned. The search goes on to the principal, and then to listing
      // the members of `start`.
      if (!books.empty()) return books;
    }
    const std::string principal = HrefIn(*own, kDavNs, "current-user-principal", first.Base);
    if (!principal.empty()) {
      std::vector<TAddressBook> books = BooksOfPrincipal(transport, WithPath(first.Base, principal));
      if (!books.empty()) return books;
    }
    // A folder of address books given directly.
    std::vector<TAddressBook> books = BooksIn(transport, first.Base);
    if (!books.empty()) return books;
  }
  // An address that names nothing is a mistake to say, not a reason to
  // pick another address book of the user's.
  if (first.Status == 404 && start.Path != "/")
    throw ECardDavError("There is no address book at " + start.Text() + " (404 Not Found)");
  // The server's own pointer to its CardDAV service.
  if (start.Path != "/.well-known/carddav") {
    // WithPath keeps the origin of `start` and replaces only its path.
    const TUrl known = WithPath(start, "/.well-known/carddav");
    const TFound service = Propfind(transport, known, 0);
    // Own is matched against service.Base, so after a redirect the response about the redirect's
    // target counts as own.
    if (const TDavResponse* own = Own(service, service.Base)) {
      const std::string principal = HrefIn(*own, kDavNs, "current-user-principal", service.Base);
      if (!principal.empty()) {
        std::vector<TAddressBook> books = BooksOfPrincipal(transport, WithPath(service.Base, principal));
        if (!books.empty()) return books;
      }
      if (IsAddressBook(*own)) return {BookOf(*own, service.Base)};
    }
  }
  // Reached with a 404 only when start.Path is "/", since any other path threw above.
  if (first.Status == 404)
    throw ECardDavError("There is no address book at " + start.Text() + " (404 Not Found), and the server names "
                        "none for this user");
  // A 403 is reported only after every other way has also failed.
  if (first.Status == 403)
    throw ECardDavError("The server does not let this user see " + start.Text() + " (403 Forbidden)");
  throw ECardDavError("No address book was found at " + start.Text() +
                      ": give the address of the address book itself, or of the server, with --to");
}

std::string AddressBookName(const TAddressBook& book) {
  if (book.DisplayName.empty()) return book.Url.Text();
  return book.DisplayName + " (" + book.Url.Text() + ")";
}

const TAddressBook& ChooseAddressBook(const std::vector<TAddressBook>& books, std::string_view choice) {
  // An empty list throws even when a choice is given.
  if (books.empty()) throw ECardDavError("The server has no address book for this user");
  if (choice.empty()) {
    if (books.size() == 1) return books.front();
    std::string list;
    for (const TAddressBook& book : books) list += "\n  " + AddressBookName(book);
    throw ECardDavError("The server has " + std::to_string(books.size()) +
                        " address books: choose one with --addressbook NAME:" + list);
  }
  const TAddressBook* chosen = nullptr;
  int matches = 0;
  for (const TAddressBook& book : books) {
    // A choice can match in four ways: the display name, the whole path compared by PathKey on
    // both sides, the last path segment, or the full URL text.
    const bool named = book.DisplayName == choice || PathKey(book.Url.Path) == PathKey(choice) ||
                       LastSegment(book.Url.Path) == choice || book.Url.Text() == choice;
    if (named) {
      // `matches` counts books, not criteria. One book named both by its display name and its path
      // counts once, while two books sharing a display name count twice.
      if (chosen != &book) ++matches;
      chosen = &book;
    }
  }
  std::string list;
  for (const TAddressBook& book : books) list += "\n  " + AddressBookName(book);
  if (matches == 0)
    throw ECardDavError("No address book is named \"" + std::string(choice) + "\"; the server has:" + list);
  if (matches > 1)
    throw ECardDavError("Several address books are named \"" + std::string(choice) +
                        "\": give its path instead:" + list);
  return *chosen;
}

}  // namespace tabulon::carddav
