/*
 * Builds one HTTP transport per dialog from the login, then lists the address books the URL leads
 * to once and uploads cards to the one chosen. The constructor hands the password to the transport
 * and blanks its own copy. AddressBooks caches both the found books and their display names, and
 * Send calls it first, so a choice is checked against the same list the user picked from.
 */
#include "app/AddressBookSend.h"

#include <fstream>
#include <stdexcept>
#include <utility>

#include "carddav/CardDavError.h"
#include "carddav/DavUrl.h"
#include "carddav/UploadRun.h"
#include "net/CurlTransport.h"

namespace tabulon {

namespace {

std::unique_ptr<net::THttpTransport> MakeTransport(const TAddressBookLogin& login) {
  net::TTransportOptions options;
  options.NamedUrl = login.Url;
  // Credentials are attached only when a user or a password is given; with both empty the
  // transport gets none.
  if (!login.User.empty() || !login.Password.empty())
    options.Credentials = net::TCredentials::Password(login.User, login.Password);
  options.CaFile = login.CaFile;
  return std::make_unique<net::TCurlTransport>(std::move(options));
}

}  // namespace

TAddressBookSend::TAddressBookSend(const TAddressBookLogin& login) : FLogin(login) {
  FTransport = MakeTransport(login);
  // The transport holds the only copy the upload needs.
  FLogin.Password.assign(FLogin.Password.size(), '\0');
  FLogin.Password.clear();
}

TAddressBookSend::~TAddressBookSend() = default;

const std::vector<std::string>& TAddressBookSend::AddressBooks() {
  if (!FListed) {
    FBooks = carddav::FindAddressBooks(*FTransport, carddav::ParseUrl(FLogin.Url));
    for (const carddav::TAddressBook& book : FBooks) FNames.push_back(carddav::AddressBookName(book));
    FListed = true;
  }
  return FNames;
}

TSendSummary TAddressBookSend::Send(size_t choice, const std::vector<std::string>& cards, const std::string& source,
                                    const std::filesystem::path& notUploaded, const std::function<bool()>& cancelled,
                                    const std::function<void(size_t, size_t)>& progress) {
  AddressBooks();
  if (choice >= FBooks.size()) throw std::out_of_range("no such address book");
  carddav::TUploadOptions options;
  options.Source = source;
  options.Cancelled = cancelled;
  options.Progress = progress;
  const carddav::TUploadRun run = carddav::RunUpload(*FTransport, FBooks[choice], cards, options);
  TSendSummary summary;
  summary.Created = run.Result.Created;
  summary.Updated = run.Result.Updated;
  summary.Unchanged = run.Result.Unchanged;
  summary.Deleted = run.Result.Deleted;
  summary.Failed = run.Result.Failed;
  summary.Summary = carddav::UploadSummary(run);
  summary.Report = carddav::UploadReport(run);
  // Asked once more after the upload returns, so a stop during the last contact is reported; no
  // callback means not cancelled.
  summary.Cancelled = cancelled && cancelled();
  const std::string failed = carddav::FailedCards(run);
  if (!failed.empty()) {
    // Written only when some card failed; the stream is checked after close, so a failed flush
    // also throws.
    std::ofstream file(notUploaded, std::ios::binary | std::ios::trunc);
    file << failed;
    file.close();
    if (!file) throw std::runtime_error("Cannot write \"" + notUploaded.string() + "\"");
    summary.NotUploaded = notUploaded;
  }
  return summary;
}

}  // namespace tabulon
