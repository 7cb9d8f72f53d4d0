// The names of the files an export writes one contact to each: made from
// the contact's formatted name so the user finds a person by name, safe on
// Windows, macOS and Linux alike (a folder of cards is often copied from
// one to another), and unique in the folder as those systems compare names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace tabulon {

// The extension of every card file.
inline constexpr std::string_view kCardFileExtension = ".vcf";

// At most this many bytes of UTF-8 in a name's stem. Well under the 255 of
// the usual file systems: room is left for " (n)", ".vcf" and the 8 bytes
// the atomic writer adds to its temporary file, within the 143 bytes an
// encrypted home folder (eCryptfs) allows.
inline constexpr size_t kMaxStemBytes = 120;

// The stem (the name without ".vcf") of the file for a contact called
// `formattedName`, in UTF-8 and NFC:
// - control characters and line breaks become blanks, and runs of blanks
//   one blank; the characters Windows forbids (< > : " / \ | ? *) become
//   "_"; marks that reorder text (U+200E, U+200F, U+202A-U+202E,
//   U+2066-U+2069) and U+FEFF are dropped, so a name can't show an
//   extension it does not have;
// - leading blanks and dots (a leading dot hides a file on macOS and
//   Linux), trailing blanks and dots (Windows drops them) are removed;
// - a Windows device name (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0-COM9,
//   LPT0-LPT9, also with the digits ¹ ² ³), in any case and whatever
//   follows its first dot, gets "_" after it ("con.txt" gives "con_.txt");
// - the stem is cut to kMaxStemBytes between two graphemes (or, for a
//   single grapheme longer than that, between two characters);
// - an empty result falls back to `uid` made safe the same way (without
//   "urn:uuid:"), then to "contact".
std::string SafeFileStem(std::u16string_view formattedName, std::u16string_view uid = {});

// True when `name` is a name the export could have written: well-formed
// UTF-8, a stem SafeFileStem gives back unchanged, then `extension` (in
// any case). Names read from a list on disk are checked with it before they
// name any file: no separator, no "..", no hidden file, no device name.
bool IsSafeFileName(std::string_view name, std::string_view extension = kCardFileExtension);

// Hands out file names unique in a folder as Windows and macOS compare them
// (CaseFoldedNfcUtf8: case and Unicode normalisation ignored).
//
// The rule, deterministic so that the same sheet over the same folder gives
// the same names run after run: names are asked for in row order; a stem
// gives "stem.vcf" when no earlier name and no taken name has that key,
// else "stem (n).vcf" with the smallest n >= 2 whose name is free.
class TUniqueFileNames {
 public:
  // Marks a name as taken (a file that is not ours): no name given later
  // has its key.
  void Take(std::string_view name);
  bool IsTaken(std::string_view name) const;

  // The free name for `stem` and `extension`, marked taken. `collided`
  // (when given) tells whether the plain name was already taken by a name
  // passed to Take (not by one handed out here).
  std::string Next(std::string_view stem, std::string_view extension = kCardFileExtension,
                   bool* collided = nullptr);

 private:
  std::unordered_set<std::string> FTaken;    // keys of foreign names
  std::unordered_set<std::string> FGiven;    // keys of names handed out
  // The next n to try for each stem's key: a sheet that names 10,000 rows
  // "John" costs one probe per row, not one per earlier John.
  std::unordered_map<std::string, uint32_t> FNextNumber;
};

}  // namespace tabulon
