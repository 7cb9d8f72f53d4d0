/*
 * Writes files into `folder` that a workbook opener must refuse: a PDF, a one-member ZIP, an HTML
 * page named .xls, a directory and a FIFO. Each is listed with its path and two expected messages.
 * The content files get refusals by content kind, and the directory and FIFO get open errors.
 * mkfifo makes this POSIX-only.
 */
#include "tests/support/NotWorkbookFiles.h"

#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <utility>

#include "TextSheet/ContentKind.h"

namespace tabulon::test {
namespace {

// Appends little-endian fields, each a value and its size in bytes.
void Put(std::string& bytes, std::initializer_list<std::pair<uint32_t, int>> fields) {
  // Each value is written low byte first, so {0x04034B50, 4} gives 50 4B 03 04.
  for (const auto& [value, size] : fields)
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A ZIP archive holding one stored member, as a ZIP-based workbook begins.
std::string TinyZip(const std::string& name, const std::string& content) {
  // The member is stored, not deflated, so the compressed and uncompressed size fields are both
  // `size`.
  const uint32_t crc =
      crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size()));
  const auto size = static_cast<uint32_t>(content.size());
  const auto nameSize = static_cast<uint32_t>(name.size());
  std::string zip;
  // Local file header: version 2.0, no flags, stored, no time or date.
  Put(zip, {{0x04034B50, 4}, {20, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 2}});
  Put(zip, {{crc, 4}, {size, 4}, {size, 4}, {nameSize, 2}, {0, 2}});
  zip += name + content;
  // The local header is 30 bytes plus name and content. This offset is written into the end
  // record.
  const auto directoryStart = static_cast<uint32_t>(zip.size());
  // Its central directory entry, pointing at offset 0.
  Put(zip, {{0x02014B50, 4}, {20, 2}, {20, 2}, {0, 2}, {0, 2}, {0, 2}, {0, 2}});
  Put(zip, {{crc, 4}, {size, 4}, {size, 4}, {nameSize, 2}, {0, 2}, {0, 2}});
  Put(zip, {{0, 2}, {0, 2}, {0, 4}, {0, 4}});
  zip += name;
  // A central entry is 46 fixed bytes plus the name, so "[Content_Types].xml" gives 65.
  const auto directorySize = static_cast<uint32_t>(zip.size()) - directoryStart;
  // End of central directory: one entry.
  Put(zip, {{0x06054B50, 4}, {0, 2}, {0, 2}, {1, 2}, {1, 2}});
  Put(zip, {{directorySize, 4}, {directoryStart, 4}, {0, 2}});
  return zip;
}

std::string Write(const std::filesystem::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
  return path.string();
}

std::string OpenMessage(const std::string& path, const char* reason) {
  return "Cannot open file \"" + path + "\". " + reason;
}

}  // namespace

std::vector<TNotWorkbookFile> WriteNotWorkbookFiles(const std::filesystem::path& folder) {
  const std::string directory = (folder / "folder.xls").string();
  // An existing directory is not an error here, so the folder can be written again.
  std::filesystem::create_directory(directory);
  const std::string fifo = (folder / "pipe.xls").string();
  // EEXIST is tolerated for the same reason. Any other failure throws with the errno text.
  if (mkfifo(fifo.c_str(), 0600) != 0 && errno != EEXIST)
    throw std::runtime_error("mkfifo " + fifo + ": " + std::strerror(errno));
  const std::string pdf =
      "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n";
  const std::string contentTypes =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>\n";
  const std::string html =
      "<html><body><table><tr><td>Name</td><td>Phone</td></tr></table></body></html>\n";
  // The directory and FIFO entries expect the same message twice, built from their paths. The
  // three content files expect a refusal by content kind and kInvalidFileMessage.
  return {
      {"PDF", Write(folder / "scan.pdf", pdf), RefusalMessage(EContentKind::Unknown),
       kInvalidFileMessage},
      {"ZIP-based workbook", Write(folder / "book.xlsx", TinyZip("[Content_Types].xml", contentTypes)),
       RefusalMessage(EContentKind::Zip), kInvalidFileMessage},
      {"web page saved as .xls", Write(folder / "report.xls", html),
       RefusalMessage(EContentKind::Html), kInvalidFileMessage},
      {"directory", directory, OpenMessage(directory, "Is a directory"),
       OpenMessage(directory, "Is a directory")},
      {"FIFO", fifo, OpenMessage(fifo, "Not a regular file"), OpenMessage(fifo, "Not a regular file")},
  };
}

}  // namespace tabulon::test
