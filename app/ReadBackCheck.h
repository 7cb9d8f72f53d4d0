// What an export wrote, read back from its files with our own reader and
// held against what it meant to write: each contact's UID and formatted
// name, in order, and how many there are. A writer and a reader that part
// on some text, a file cut short or changed on the way show here, before
// the file takes the place of the old one, and not in the user's address
// book.
//
// The files are read back as they are written, one contact at a time: the
// check holds the contacts added and not yet read back (a chunk or two of
// rows) and the bytes of one contact, whatever the size of the sheet.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "app/layout/ContactFiles.h"
#include "vcard/IdentityReader.h"

namespace tabulon {

class TReadBackCheck final : public TContactFilesCheck {
 public:
  // The next contact written, from grid row `row`: its formatted name and
  // its UID as written.
  void Expect(int32_t row, std::u16string_view name, std::u16string_view uid);

  // EvFileError naming the first contact that does not read back as meant.
  void Read(const std::string& path, std::string_view bytes) override;
  void FileEnd(const std::string& path, int64_t contacts) override;
  // Once every file is written: EvFileError when a contact meant was not
  // read back.
  void Finish();

  // How many contacts were read back and found as meant.
  int64_t Checked() const { return FChecked; }

 private:
  // A contact meant and not yet read back; its name and UUID are in
  // FTexts, one after the other, so that holding one costs no allocation.
  struct TMeant {
    int32_t Row;
    size_t At;  // where its name begins, counted from the first text ever held
    size_t NameSize;
    size_t UuidSize;
  };
  std::u16string_view Name(const TMeant& meant) const;
  std::u16string_view Uuid(const TMeant& meant) const;
  void PopMeant();
  // Reads the contacts of `text` (whole contacts) and holds each against
  // the next one meant.
  void CheckContacts(const std::string& path, std::string_view text);
  [[noreturn]] void Fail(const std::string& path, const std::string& what) const;

  std::deque<TMeant> FMeant;
  std::u16string FTexts;  // the names and UUIDs of FMeant
  size_t FDropped = 0;    // texts dropped from the front of FTexts
  std::string FPending;  // bytes read of a contact not yet ended
  size_t FScanned = 0;   // FPending's bytes known to hold no contact's end
  TvIdentityReader FReader;  // the contacts of one piece, read again and again
  int64_t FInFile = 0;   // contacts read back from the file being written
  int64_t FChecked = 0;
};

}  // namespace tabulon
