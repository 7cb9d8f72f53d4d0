// Writes an address book to a file one contact at a time, as
// TvCard::SaveToFile writes it (each contact's text followed by CR LF, in
// UTF-8 without byte-order mark), so that no contact need be kept once it
// is written: a sheet of 65,535 contacts costs the memory of one. The file
// replaces the old one only at Commit; a writer destroyed without a Commit
// (a failure on the way) leaves the old file as it was.
#pragma once

#include <string>
#include <string_view>

#include "vcard/AtomicFile.h"
#include "vcard/Writer.h"

namespace tabulon {

class TvCard;
class TvContact;

// Contacts' bytes as TvCardFileWriter::Write writes them (each contact's
// text and CR LF, in UTF-8), for a caller that encodes contacts away from
// the writing (on other threads): one encoder per thread.
class TvContactEncoder {
 public:
  // Contacts are spelled in `dialect`.
  explicit TvContactEncoder(TvDialect dialect = TvDialect::Standard) : FDialect(dialect) {}
  // Appends the contact's bytes to `out`. Runs EncodePhoto on the contact.
  void Append(const TvCard& card, TvContact& contact, std::string& out);

 private:
  TvRevisionText FRevision;  // the REV text of the contacts encoded last
  TvDialect FDialect;
};

class TvCardFileWriter {
 public:
  // `card` gives the PRODID written with every contact and outlives the
  // writer. EvFileError when the file can't be created.
  TvCardFileWriter(const TvCard& card, const std::string& fileName);

  // Runs EncodePhoto on the contact, as ContactToString does.
  void Write(TvContact& contact);
  // Writes contacts' bytes as a TvContactEncoder made them.
  void WriteBytes(std::string_view bytes);
  const TvCard& Card() const { return FCard; }
  // EvFileError when the file could not be written; the old file is kept.
  void Commit();

 private:
  const TvCard& FCard;
  TAtomicFile FFile;
  TvContactEncoder FEncoder;
  std::string FBytes;  // one contact's bytes, reused from contact to contact
};

}  // namespace tabulon
