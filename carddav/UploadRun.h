// One upload from start to end, over a transport: the address book found
// from the user's URL, the server's cards read, the plan made from them
// and the export's cards, and (unless a dry run) carried out. The report
// and the file of the contacts that did not arrive come from its result.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "carddav/AddressBooks.h"
#include "carddav/ServerCards.h"
#include "carddav/Upload.h"
#include "carddav/UploadPlan.h"
#include "net/HttpTransport.h"

namespace tabulon::carddav {

struct TUploadOptions {
  std::string Source;          // this sheet's X-TABULON-SOURCE
  bool DeleteMissing = false;  // delete our cards whose rows are gone
  bool DryRun = false;         // decide and report, send nothing
  size_t Batch = 50;           // cards per addressbook-multiget
  std::function<bool()> Cancelled = {};
  std::function<void(size_t done, size_t total)> Progress = {};
};

struct TUploadRun {
  TAddressBook Book;
  std::vector<TOurCard> Ours;
  std::vector<TServerCard> Server;
  TUploadPlan Plan;
  TUploadResult Result;
  bool DryRun = false;
};

// The address book `url` leads to, `choice` picking among several (see
// ChooseAddressBook).
TAddressBook FindAddressBook(net::THttpTransport& transport, const TUrl& url, std::string_view choice);

// Uploads the export's cards (each as the export wrote it) to `book`.
// ECardDavError (or net::ENetError) when the server's cards cannot be
// read: then nothing was written.
TUploadRun RunUpload(net::THttpTransport& transport, const TAddressBook& book,
                     const std::vector<std::string>& exported, const TUploadOptions& options);

// The report: a line for each contact and each card of the server the
// upload touched or left alone for a reason, then the summary line.
std::string UploadReport(const TUploadRun& run);
// "Created: 3, updated: 1, unchanged: 10, deleted: 0, failed: 1" (a dry
// run says what it would do).
std::string UploadSummary(const TUploadRun& run);
// The cards of the contacts that did not arrive, as they would have been
// sent (empty when every one arrived).
std::string FailedCards(const TUploadRun& run);

}  // namespace tabulon::carddav
