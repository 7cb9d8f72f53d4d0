/*
 * Turns the reader's nameless "invalid file" message into a cause that names the path. ReadHead
 * peeks at up to eight leading bytes of a regular file, and ImportErrorCause sorts them as empty,
 * ZIP, compound document or anything else.
 */
#include "app/ImportCause.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "XlsAdapter/common/XlsMessages.h"
#include "platform/Printf.h"
#include "platform/TextEncoding.h"

namespace tabulon {
namespace {

// Every Excel 97-2003 workbook is a compound document, which starts so.
constexpr unsigned char kCompoundSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// The first bytes of a regular file; -1 when it is none or can't be read.
ssize_t ReadHead(const std::string& path, unsigned char (&head)[8]) {
  ssize_t got = -1;
  // O_NONBLOCK keeps open from waiting on a FIFO with no writer; fstat then turns away anything
  // that is not a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) got = ::read(fd, head, sizeof head);
  ::close(fd);
  return got;
}

}  // namespace

std::u16string ImportErrorCause(std::string_view message, const std::string& path) {
  // Only the message formatted with an empty name qualifies.
  if (message != Printf(XlsMessages::FileInvalid, "")) return {};
  unsigned char head[8] = {};
  const ssize_t got = ReadHead(path, head);
  const char* reason;
  // An unreadable file (got of -1) falls through to the last reason.
  if (got == 0) {
    reason = "it is empty";
  } else if (got >= 4 && std::memcmp(head, "PK\x03\x04", 4) == 0) {
    reason = "it is a ZIP archive (as .xlsx and .ods workbooks are), not an Excel 97-2003 workbook";
  } else if (got == static_cast<ssize_t>(sizeof head) && std::memcmp(head, kCompoundSignature, sizeof head) == 0) {
    reason = "it is a compound document without a readable \"Workbook\" or \"Book\" stream (a document of "
             "another program, or a damaged one)";
  } else {
    reason = "it is not a compound document, as every Excel 97-2003 workbook is";
  }
  return FromUtf8(path + ": " + reason + ".");
}

}  // namespace tabulon
