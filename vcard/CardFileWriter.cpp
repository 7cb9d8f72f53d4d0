#include "vcard/CardFileWriter.h"

#include "platform/TextEncoding.h"
#include "vcard/Writer.h"

namespace tabulon {

TvCardFileWriter::TvCardFileWriter(const TvCard& card, const std::string& fileName)
    : FCard(card), FFile(fileName) {}

void AppendContactBytes(const TvCard& card, TvContact& contact, std::string& out) {
  AppendUtf8(out, ContactToString(card, contact));
  out.append("\r\n", 2);
}

void TvCardFileWriter::Write(TvContact& contact) {
  FBytes.clear();
  AppendContactBytes(FCard, contact, FBytes);
  FFile.Append(FBytes);
}

void TvCardFileWriter::WriteBytes(std::string_view bytes) { FFile.Append(bytes); }

void TvCardFileWriter::Commit() { FFile.Commit(); }

}  // namespace tabulon
