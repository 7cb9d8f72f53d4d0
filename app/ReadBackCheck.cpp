#include "app/ReadBackCheck.h"

#include <algorithm>
#include <exception>

#include "platform/Printf.h"
#include "platform/TextEncoding.h"
#include "vcard/Errors.h"

namespace tabulon {
namespace {

constexpr std::string_view kEnd = "END:VCARD";

// The UUID of a UID as the reader keeps it: "urn:uuid:X" gives X.
std::u16string_view UuidOf(std::u16string_view uid) {
  const size_t colon = uid.rfind(u':');
  return colon == std::u16string_view::npos ? uid : uid.substr(colon + 1);
}

// A formatted name as it reads back: trimmed, as the reader trims values.
std::u16string_view TrimmedView(std::u16string_view name) {
  size_t start = 0, end = name.size();
  while (start < end && name[start] <= u' ') ++start;
  while (end > start && name[end - 1] <= u' ') --end;
  return name.substr(start, end - start);
}

std::string Shown(std::u16string_view text) { return ToUtf8(text); }

// Where the contact whose "END:VCARD" line begins at `line` ends (after
// that line's break); npos when the bytes do not reach that far yet or the
// line is not the end of a contact. A line after a quoted-printable soft
// line break ("=" at the end of the line before) goes on that line.
size_t ContactEnd(std::string_view bytes, size_t line) {
  const size_t after = line + kEnd.size();
  if (after >= bytes.size() || bytes.compare(line, kEnd.size(), kEnd) != 0) return std::string_view::npos;
  size_t before = line - 1;  // the '\n' ending the line before
  if (before > 0 && bytes[before - 1] == '\r') --before;
  if (before > 0 && bytes[before - 1] == '=') return std::string_view::npos;
  if (bytes[after] == '\n') return after + 1;
  if (bytes[after] != '\r') return std::string_view::npos;
  if (after + 1 >= bytes.size()) return std::string_view::npos;
  return bytes[after + 1] == '\n' ? after + 2 : after + 1;
}

bool IsBlankBytes(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

}  // namespace

void TReadBackCheck::Expect(int32_t row, std::u16string_view name, std::u16string_view uid) {
  const std::u16string_view uuid = UuidOf(uid);
  FMeant.push_back({row, FDropped + FTexts.size(), name.size(), uuid.size()});
  FTexts.append(name);
  FTexts.append(uuid);
}

std::u16string_view TReadBackCheck::Name(const TMeant& meant) const {
  return std::u16string_view(FTexts).substr(meant.At - FDropped, meant.NameSize);
}

std::u16string_view TReadBackCheck::Uuid(const TMeant& meant) const {
  return std::u16string_view(FTexts).substr(meant.At - FDropped + meant.NameSize, meant.UuidSize);
}

// The texts of the contacts read back go once none is left (each chunk
// of an export is read back whole), or once they are most of what is held.
void TReadBackCheck::PopMeant() {
  FMeant.pop_front();
  if (FMeant.empty()) {
    FDropped += FTexts.size();
    FTexts.clear();
    return;
  }
  const size_t front = FMeant.front().At - FDropped;
  if (front > 4096 && front > FTexts.size() / 2) {
    FTexts.erase(0, front);
    FDropped += front;
  }
}

void TReadBackCheck::Fail(const std::string& path, const std::string& what) const {
  throw EvFileError(Printf("\"%s\" does not read back as it was written: %s. It was not put in place; the file "
                           "that was there is kept.",
                           path.c_str(), what.c_str()));
}

void TReadBackCheck::Read(const std::string& path, std::string_view bytes) {
  FPending.append(bytes);
  const std::string_view all(FPending);
  size_t start = 0;
  // A contact's end is a line "END:VCARD": a "\n" followed by it.
  size_t from = FScanned;
  for (;;) {
    const size_t newline = all.find('\n', from);
    if (newline == std::string_view::npos) {
      from = all.size();
      break;
    }
    const size_t line = newline + 1;
    if (line + kEnd.size() + 2 > all.size()) {
      from = newline;  // looked at again once more bytes came
      break;
    }
    const size_t end = ContactEnd(all, line);
    if (end != std::string_view::npos) {
      CheckContacts(path, all.substr(start, end - start));
      start = end;
      from = end;
      continue;
    }
    from = line;
  }
  FPending.erase(0, start);
  FScanned = from - start;
}

void TReadBackCheck::CheckContacts(const std::string& path, std::string_view text) {
  std::span<const TvIdentity> contacts;
  try {
    contacts = FReader.Read(text);
  } catch (const std::exception& e) {
    const std::string which =
        FMeant.empty() ? std::string("a contact")
                       : Printf("the contact of row %d, \"%s\",", FMeant.front().Row, Shown(Name(FMeant.front())).c_str());
    Fail(path, Printf("%s can't be read: %s", which.c_str(), e.what()));
  }
  for (const TvIdentity& read : contacts) {
    if (FMeant.empty()) {
      Fail(path, Printf("it holds a contact that was not written, \"%s\" (UID %s)", Shown(read.FullName).c_str(),
                        Shown(read.ID).c_str()));
    }
    const TMeant& meant = FMeant.front();
    if (UuidOf(read.ID) != Uuid(meant) || TrimmedView(read.FullName) != TrimmedView(Name(meant))) {
      Fail(path, Printf("the contact of row %d, \"%s\" (UID %s), reads back as \"%s\" (UID %s)", meant.Row,
                        Shown(Name(meant)).c_str(), Shown(Uuid(meant)).c_str(), Shown(read.FullName).c_str(),
                        Shown(read.ID).c_str()));
    }
    PopMeant();
    ++FInFile;
    ++FChecked;
  }
}

void TReadBackCheck::FileEnd(const std::string& path, int64_t contacts) {
  // The last contact may end the file without a line break after it.
  const size_t last = FPending.find_last_not_of(" \t\r\n");
  if (last != std::string::npos && last + 1 >= kEnd.size()) {
    const size_t line = last + 1 - kEnd.size();
    if ((line == 0 || FPending[line - 1] == '\n') && FPending.compare(line, kEnd.size(), kEnd) == 0) {
      CheckContacts(path, FPending);
      FPending.clear();
    }
  }
  if (!IsBlankBytes(FPending)) {
    const std::string which =
        FMeant.empty() ? std::string("a contact")
                       : Printf("the contact of row %d, \"%s\"", FMeant.front().Row, Shown(Name(FMeant.front())).c_str());
    Fail(path, Printf("it ends within %s", which.c_str()));
  }
  FPending.clear();
  FScanned = 0;
  const int64_t read = FInFile;
  FInFile = 0;
  if (read < contacts) {
    const std::string which =
        FMeant.empty() ? std::string()
                       : Printf(": the contact of row %d, \"%s\", is missing", FMeant.front().Row,
                                Shown(Name(FMeant.front())).c_str());
    Fail(path, Printf("it holds %lld contacts of the %lld written%s", static_cast<long long>(read),
                      static_cast<long long>(contacts), which.c_str()));
  }
  if (read > contacts) {
    Fail(path, Printf("it holds %lld contacts, not the %lld written", static_cast<long long>(read),
                      static_cast<long long>(contacts)));
  }
}

void TReadBackCheck::Finish() {
  if (FMeant.empty()) return;
  const TMeant& meant = FMeant.front();
  throw EvFileError(Printf("The contact of row %d, \"%s\", was not found in the files written.", meant.Row,
                           Shown(Name(meant)).c_str()));
}

}  // namespace tabulon
