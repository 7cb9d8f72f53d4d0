// Sending the window's contacts to a CardDAV address book: the workflow
// under the "Send to address book…" dialog, in plain C++ so that it runs
// (and is tested) without a window. It owns the connection for one
// dialog: the address books are listed once, the user picks one when
// there are several, and the upload runs on whatever thread calls Send
// (the window's worker, never its user-interface thread). The password
// lives only in the connection's memory: never stored, logged or shown.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "carddav/AddressBooks.h"
#include "net/HttpTransport.h"

namespace tabulon {

struct TAddressBookLogin {
  std::string Url;       // the address book's, or the server's
  std::string User;      // empty: none
  std::string Password;  // empty: none
  std::string CaFile;    // a private CA's certificate (PEM); empty: the system's only
};

// What the dialog shows at the end.
struct TSendSummary {
  int Created = 0, Updated = 0, Unchanged = 0, Deleted = 0, Failed = 0;
  std::string Summary;  // "Created: 3, updated: 1, unchanged: 10, deleted: 0, failed: 1"
  std::string Report;   // a line per contact touched or left alone, then the summary
  // Where the contacts that did not arrive were written; empty when every
  // one arrived.
  std::filesystem::path NotUploaded;
  bool Cancelled = false;  // the user stopped it: what was not sent is counted as failed
};

class TAddressBookSend {
 public:
  // Throws net::ENetError when the URL is not one the transport takes
  // (not http(s), plain http to another machine).
  explicit TAddressBookSend(const TAddressBookLogin& login);
  ~TAddressBookSend();
  TAddressBookSend(const TAddressBookSend&) = delete;
  TAddressBookSend& operator=(const TAddressBookSend&) = delete;

  // The address books the URL leads to, found once ("Work
  // (https://host/books/work/)" each). carddav::ECardDavError or
  // net::ENetError with a message for the user when there are none.
  const std::vector<std::string>& AddressBooks();

  // Uploads `cards` (each as the export wrote it) to the address book
  // `choice` (an index into AddressBooks()); `source` is the sheet's
  // X-TABULON-SOURCE. The contacts that do not arrive go to `notUploaded`.
  // `cancelled` is asked between contacts; `progress` told after each.
  TSendSummary Send(size_t choice, const std::vector<std::string>& cards, const std::string& source,
                    const std::filesystem::path& notUploaded, const std::function<bool()>& cancelled = {},
                    const std::function<void(size_t done, size_t total)>& progress = {});

 private:
  TAddressBookLogin FLogin;  // without the password once the transport holds it
  std::unique_ptr<net::THttpTransport> FTransport;
  std::vector<carddav::TAddressBook> FBooks;
  std::vector<std::string> FNames;
  bool FListed = false;
};

}  // namespace tabulon
