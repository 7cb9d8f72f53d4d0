#include "vcard/CardFileWriter.h"

#include "platform/TextEncoding.h"
#include "vcard/Writer.h"

namespace tabulon {

TvCardFileWriter::TvCardFileWriter(const TvCard& card, const std::string& fileName)
    : FCard(card), FFile(fileName) {}

void TvCardFileWriter::Write(TvContact& contact) {
  FBytes.clear();
  AppendUtf8(FBytes, ContactToString(FCard, contact));
  FBytes.append("\r\n", 2);
  FFile.Append(FBytes);
}

void TvCardFileWriter::Commit() { FFile.Commit(); }

}  // namespace tabulon
