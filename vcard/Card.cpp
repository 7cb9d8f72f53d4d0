#include "vcard/Card.h"

#include <istream>
#include <iterator>
#include <ostream>
#include <string_view>

#include "platform/FileSource.h"
#include "platform/PagedArray.h"
#include "platform/TextEncoding.h"
#include "vcard/AtomicFile.h"
#include "vcard/CardFileWriter.h"
#include "vcard/Errors.h"
#include "vcard/Reader.h"
#include "vcard/Writer.h"

namespace tabulon {
namespace {

std::string ReadAll(std::istream& stream) {
  std::string bytes;
  try {
    bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    stream.setstate(std::ios::badbit);
  }
  if (stream.bad()) throw EvFileError("Stream read error");
  return bytes;
}

// Every contact's text followed by CR LF, in UTF-8: the lines of a text
// file, encoded contact by contact rather than joined first, into a buffer
// that grows in place (a sheet of contacts makes megabytes).
TPagedArray<char> CardBytes(TvCard& card) {
  TPagedArray<char> bytes;
  std::string text;  // one contact's, reused
  for (TvContact& contact : card.vContacts()) {
    text.clear();
    AppendContactUtf8(card, contact, text);
    bytes.append(text.data(), text.size());
    bytes.append("\r\n", 2);
  }
  return bytes;
}

}  // namespace

void TvCard::LoadFromFile(const std::string& fileName) {
  FvContacts.Clear();
  InsertFromFile(fileName);
}

void TvCard::LoadFromStream(std::istream& stream) {
  FvContacts.Clear();
  InsertFromStream(stream);
}

void TvCard::InsertFromFile(const std::string& fileName) {
  // Read through the platform's file source: a directory or a FIFO is
  // refused at once with the true reason instead of waiting for a writer.
  std::string bytes;
  try {
    bytes = ReadFileBytes(fileName);
  } catch (const EFileError& e) {
    throw EvFileError(e.what());
  }
  ReadVCard(*this, bytes);
}

void TvCard::InsertFromStream(std::istream& stream) { ReadVCard(*this, ReadAll(stream)); }

void TvCard::SaveToFile(const std::string& fileName) {
  TvCardFileWriter writer(*this, fileName);
  for (TvContact& contact : FvContacts) writer.Write(contact);
  writer.Commit();
}

void TvCard::SaveToFile(const std::string& fileName, TvContact& contact) {
  SaveFileAtomically(fileName, ToWindows1252(ContactToString(*this, contact) + u"\r\n"));
}

void TvCard::SaveToStream(std::ostream& stream) {
  const TPagedArray<char> bytes = CardBytes(*this);
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  stream.flush();
  if (!stream) throw EvFileError("Stream write error");
}

std::u16string TvCard::SaveToString() {
  std::u16string text;
  for (TvContact& contact : FvContacts) {
    text += ContactToString(*this, contact);
    text += u"\r\n";
  }
  return text;
}

}  // namespace tabulon
