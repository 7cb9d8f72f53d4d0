/*
 * Reads and writes the JSON list of the files an export wrote. ReadWrittenList opens the list
 * without following a link, makes sure it is a plain file under kMaxWrittenListBytes, and streams
 * it through TListReader. TListReader keeps only the entries of the top-level "files" array, never
 * building the whole tree. Next, Check tests the list's shape, and KeepSafeEntries drops unsafe
 * names and repeats. Every failure becomes a message in Problems; a list of the wrong shape gives
 * no entries at all. WrittenListJson writes the same shape back, with kVersion.
 */
#include "app/layout/WrittenFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include "app/layout/ContactFileNames.h"
#include "platform/Printf.h"

namespace tabulon {
namespace {

using TJson = nlohmann::json;

// A list whose "version" is anything else is rejected whole by Check.
constexpr int64_t kVersion = 1;

// Reads the list as the parser meets it, keeping only the entries: a list
// of a million files never becomes a tree of a million objects.
class TListReader final : public nlohmann::json_sax<TJson> {
 public:
  explicit TListReader(TWrittenList& list) : FList(list) {}

  // Set when the list is not one this program wrote (a reason to use none
  // of its entries).
  const std::string& Failure() const { return FFailure; }

  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t value) override { return Number(value); }
  bool number_unsigned(number_unsigned_t value) override {
    // Values above INT64_MAX become -1, so as a version they fail Check and as a count they are
    // clamped to 0.
    return Number(value > static_cast<number_unsigned_t>(INT64_MAX) ? -1 : static_cast<int64_t>(value));
  }
  // A float never matches kVersion: "version": 1.0 is rejected.
  bool number_float(number_float_t, const string_t&) override { return Number(-1); }
  bool string(string_t& value) override {
    if (InEntry()) {
      if (FKey == "name") FEntry.Name = std::move(value);
      if (FKey == "uid") FEntry.Uid = std::move(value);
    }
    return Value();
  }
  bool binary(binary_t&) override { return Value(); }

  // FDepth counts the containers already open. For {"files":[{...}]}, the entry object starts at
  // FDepth 2, inside the top object (0) and the files array (1).
  bool start_object(std::size_t) override {
    if (FDepth == 0) FTopIsObject = true;
    if (FDepth == 2 && FInFiles) {
      FEntry = TWrittenFile();
      FEntryOpen = true;
    }
    ++FDepth;
    return true;
  }
  bool key(string_t& key) override {
    FKey = key;
    return true;
  }
  // After the decrement, FDepth 2 means the object just closed sat directly in the files array. An
  // object nested inside an entry closes at 3 or deeper.
  bool end_object() override {
    --FDepth;
    if (FDepth == 2 && FEntryOpen) {
      FEntryOpen = false;
      // Returning false stops the parse, so ReadWrittenList clears every entry, not only those
      // past the limit.
      if (FList.Files.size() == kMaxWrittenListEntries) return Fail("it lists too many files");
      FList.Files.push_back(std::move(FEntry));
    }
    return true;
  }
  bool start_array(std::size_t) override {
    // An array at the top fails at once.
    if (FDepth == 0) return Fail("it is not a JSON object");
    if (FDepth == 1 && FKey == "files") {
      FInFiles = true;
      FSawFiles = true;
    } else if (FDepth == 2 && FInFiles) {
      FBadEntries = true;
    }
    ++FDepth;
    return true;
  }
  bool end_array() override {
    --FDepth;
    // Closing any array at the top level ends the entries.
    if (FDepth == 1) FInFiles = false;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
    return Fail(error.what());
  }

  // After a parse that succeeded: whether the list had the shape expected.
  bool Check() {
    // Fail keeps only the first reason, so a reason recorded during the parse wins over these.
    if (!FTopIsObject) return Fail("it is not a JSON object");
    if (FVersion != kVersion) return Fail("it is not of a version this program reads");
    if (!FSawFiles) return Fail("it has no list of files");
    return true;
  }
  bool BadEntries() const { return FBadEntries; }

 private:
  // Only values directly inside an entry object fill it; deeper values are ignored.
  bool InEntry() const { return FEntryOpen && FDepth == 3; }
  bool Value() {
    if (FDepth == 0) return Fail("it is not a JSON object");
    // A scalar as an element of "files", as in "files":["a.vcf"], marks BadEntries but the parse
    // goes on.
    if (FDepth == 2 && FInFiles) FBadEntries = true;
    return true;
  }
  bool Number(int64_t value) {
    if (FDepth == 1 && FKey == "version") FVersion = value;
    // Negative counts become 0.
    if (InEntry() && FKey == "contacts") FEntry.Contacts = value < 0 ? 0 : value;
    return Value();
  }
  bool Fail(const std::string& why) {
    if (FFailure.empty()) FFailure = why;
    return false;
  }

  TWrittenList& FList;
  std::string FFailure;
  int FDepth = 0;  // containers open
  std::string FKey;
  bool FTopIsObject = false;
  int64_t FVersion = -1;
  bool FInFiles = false;
  bool FSawFiles = false;
  bool FEntryOpen = false;
  bool FBadEntries = false;  // entries of the list that are not objects
  TWrittenFile FEntry;
};

std::string Problem(const std::string& path, const std::string& why) {
  return Printf("The list of files written before, \"%s\", was not used: %s. No file of an earlier "
                "export is replaced or deleted.",
                path.c_str(), why.c_str());
}

// The entries whose name is a plain card-file name, once each.
void KeepSafeEntries(TWrittenList& list, const std::string& path) {
  std::vector<TWrittenFile> kept;
  kept.reserve(list.Files.size());
  TUniqueFileNames seen;
  for (TWrittenFile& file : list.Files) {
    if (!IsSafeFileName(file.Name)) {
      list.Problems.push_back(
          Printf("The list of files written before, \"%s\", names a file that is not a card file of "
                 "its folder; it is left alone.",
                 path.c_str()));
      continue;
    }
    // Repeats are found by the key TUniqueFileNames compares, ignoring case and normalisation: for
    // "Anna.vcf" then "anna.vcf", only the first is kept.
    if (seen.IsTaken(file.Name)) continue;  // a repeat
    seen.Take(file.Name);
    kept.push_back(std::move(file));
  }
  list.Files = std::move(kept);
}

}  // namespace

std::string SplitWrittenListName(std::string_view stem) {
  return std::string(stem) + "-" + std::string(kWrittenListName);
}

TWrittenList ReadWrittenList(const std::string& path) {
  TWrittenList list;
  // O_NOFOLLOW: a link put in the list's place is not read through;
  // O_NONBLOCK: nor does a pipe put there stop the export.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // No list is the normal first export: Found stays false and there are no problems.
    if (errno == ENOENT) return list;
    list.Found = true;
    list.Problems.push_back(Problem(path, errno == ELOOP ? std::string("it is a symbolic link")
                                                         : std::string(std::strerror(errno))));
    return list;
  }
  list.Found = true;
  // Once fdopen succeeds, the FILE owns fd and fclose closes it; only on failure is fd closed by
  // hand.
  std::unique_ptr<FILE, decltype(&std::fclose)> file(fdopen(fd, "rb"), &std::fclose);
  if (!file) {
    close(fd);
    list.Problems.push_back(Problem(path, std::strerror(errno)));
    return list;
  }
  struct stat st{};
  // fstat on the open descriptor checks the very file opened, not whatever the path names now.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    list.Problems.push_back(Problem(path, "it is not a plain file"));
    return list;
  }
  if (st.st_size > kMaxWrittenListBytes) {
    list.Problems.push_back(Problem(path, "it is too large"));
    return list;
  }
  TListReader reader(list);
  const bool parsed = TJson::sax_parse(file.get(), &reader);
  if (!parsed || !reader.Check()) {
    list.Files.clear();
    list.Problems.push_back(Problem(path, reader.Failure().empty() ? "it is not JSON" : reader.Failure()));
    return list;
  }
  if (reader.BadEntries()) {
    list.Problems.push_back(
        Printf("The list of files written before, \"%s\", holds entries that are not files; they are "
               "left out.",
               path.c_str()));
  }
  KeepSafeEntries(list, path);
  return list;
}

std::string WrittenListJson(const std::vector<TWrittenFile>& files) {
  TJson entries = TJson::array();
  for (const TWrittenFile& file : files) {
    TJson entry = {{"name", file.Name}};
    // Empty UIDs and counts of 0 or less are left out; the reader then leaves those fields as a
    // fresh TWrittenFile has them.
    if (!file.Uid.empty()) entry["uid"] = file.Uid;
    if (file.Contacts > 0) entry["contacts"] = file.Contacts;
    entries.push_back(std::move(entry));
  }
  // The reader checks only "version" and "files"; "written by" is not read.
  const TJson list = {{"written by", "tabulon"}, {"version", kVersion}, {"files", std::move(entries)}};
  // Names and UIDs come from cells: invalid UTF-8 is replaced, not thrown.
  return list.dump(1, ' ', false, TJson::error_handler_t::replace) + "\n";
}

}  // namespace tabulon
