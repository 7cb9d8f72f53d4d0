// Finding the address book an upload writes to. The user may give the
// collection itself, or the server's root or any address on it: then the
// server's /.well-known/carddav (RFC 6764), the user's principal
// (current-user-principal) and its addressbook-home-set (RFC 6352) lead
// to the user's address books. One is used; among several, the user
// chooses by display name or path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "carddav/DavUrl.h"
#include "net/HttpTransport.h"

namespace tabulon::carddav {

struct TAddressBook {
  TUrl Url;                 // the collection, its path ending in "/"
  std::string DisplayName;  // empty when the server gives none
  bool TakesVersion4 = false;  // supported-address-data lists vCard 4.0
};

// The address books `start` leads to: itself when it is one, else those
// found from it as above. ECardDavError when the server refuses the user
// (401), answers nonsense, or nothing leads to an address book.
std::vector<TAddressBook> FindAddressBooks(net::THttpTransport& transport, const TUrl& start);

// The one of `books` the upload writes to: the only one, or the one whose
// display name or path (whole, or its last segment) is `choice`.
// ECardDavError listing the books when there are several and `choice` is
// empty, or when it names none or several.
const TAddressBook& ChooseAddressBook(const std::vector<TAddressBook>& books, std::string_view choice);

// "Work (https://host/books/work/)", for lists and messages.
std::string AddressBookName(const TAddressBook& book);

}  // namespace tabulon::carddav
