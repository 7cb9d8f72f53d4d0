// Builds ZIP archives byte by byte, so that a test can make the ones no
// well-behaved writer makes: sizes that lie, duplicate or hostile names,
// entries flagged as encrypted, directories cut short.
//
//   TZipBytes zip;
//   zip.Add("mimetype", "application/vnd.oasis.opendocument.spreadsheet", kStored);
//   zip.Add("content.xml", xml);
//   std::string bytes = zip.Bytes();
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tabulon::testing {

enum TZipMethod : uint16_t { kStored = 0, kDeflated = 8 };

struct TZipBytesEntry {
  std::string Name;
  std::string Data;
  TZipMethod Method = kDeflated;
  // What the headers declare, when a test wants them to lie.
  std::optional<uint32_t> DeclaredSize;
  bool Encrypted = false;
  // Bytes stored as they are, already compressed (with DeflatedRun).
  std::optional<std::string> Compressed;
};

class TZipBytes {
 public:
  TZipBytes& Add(std::string name, std::string data, TZipMethod method = kDeflated);
  TZipBytes& Add(TZipBytesEntry entry);
  // The whole archive: local headers and data, central directory, end
  // record.
  std::string Bytes() const;

 private:
  std::vector<TZipBytesEntry> FEntries;
};

// Raw deflate of `data`, as a ZIP entry stores it.
std::string Deflated(const std::string& data);
// `size` copies of `letter`, deflated without ever holding them: a small
// entry that inflates large (a zip bomb).
std::string DeflatedRun(char letter, uint64_t size);

}  // namespace tabulon::testing
