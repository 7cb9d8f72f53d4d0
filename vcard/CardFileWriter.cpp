/*
 * Each contact passes through the encoder into a reused byte buffer and is appended to the atomic
 * file; the old file is replaced only at Commit.
 */
#include "vcard/CardFileWriter.h"

#include "vcard/Writer.h"

namespace tabulon {

TvCardFileWriter::TvCardFileWriter(const TvCard& card, const std::string& fileName)
    : FCard(card), FFile(fileName) {}

void TvContactEncoder::Append(const TvCard& card, TvContact& contact, std::string& out) {
  AppendContactUtf8(card, contact, out, FRevision, FDialect);
  out.append("\r\n", 2);
}

void TvCardFileWriter::Write(TvContact& contact) {
  // Cleared first, so each append carries only this contact's bytes.
  FBytes.clear();
  FEncoder.Append(FCard, contact, FBytes);
  FFile.Append(FBytes);
}

void TvCardFileWriter::WriteBytes(std::string_view bytes) { FFile.Append(bytes); }

void TvCardFileWriter::Commit() { FFile.Commit(); }

}  // namespace tabulon
