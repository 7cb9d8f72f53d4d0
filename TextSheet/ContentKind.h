// What a file holds, told from its first bytes and never from its name: a
// file saved as "contacts.xls" may be a web page, an XML spreadsheet or
// plain text, and a ".csv" may be anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tabulon {

enum class EContentKind {
  CompoundDocument,  // an OLE2 compound document: the .xls reader's
  Zip,               // a ZIP archive (.xlsx, .ods...)
  Html,              // a web page, often saved under an .xls name
  Excel2003Xml,      // an Excel 2003 XML spreadsheet
  FlatOpenDocument,  // a flat OpenDocument spreadsheet (.fods)
  VCard,             // already an address book
  Text,              // delimited text, or any other plain text
  Unknown,           // none of these
};

// How many bytes of the file's start ClassifyContent looks at.
inline constexpr size_t kClassifyBytes = 64 * 1024;

// The kind of the file whose first bytes are `head` (up to kClassifyBytes;
// fewer when the file is shorter). Text is what has no NUL byte and few
// control bytes; text with a UTF-16 byte-order mark is judged on its
// characters. An empty file is text (an empty sheet).
EContentKind ClassifyContent(std::span<const uint8_t> head);

// ClassifyContent over the first bytes of a file. Fails with EFileError
// when the file cannot be opened.
EContentKind ClassifyFile(const std::string& path);

// Why a file of this kind is not read, as a sentence for the user; empty
// for CompoundDocument and Text, which are read.
std::string RefusalMessage(EContentKind kind);

}  // namespace tabulon
