/*
 * Turns each reader failure into a thrown EExcelException carrying its text from XlsMessages.
 * Texts with 64-bit numbers are filled by the local Fill rather than Printf, so the number reaches
 * the message as decimal text and is never narrowed. The other texts are either passed whole or
 * formatted with Printf.
 */
#include "XlsAdapter/common/XlsErrors.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "XlsAdapter/common/ExcelException.h"
#include "XlsAdapter/common/XlsMessages.h"
#include "platform/Printf.h"

namespace tabulon {
namespace {

// Fills the "%d" and "%s" placeholders of a message text in order with
// `args`, as printf would fill them: numbers are given as their decimal
// text, so that a 64-bit number is printed whole.
std::string Fill(std::string_view text, std::initializer_list<std::string> args) {
  std::string out;
  auto arg = args.begin();
  // A placeholder is replaced only while arguments remain; after that, "%d" and "%s" are copied as
  // written, and so is a lone "%" at the end. Example: "Invalid Row (%d)" with {"5000000000"}
  // gives "Invalid Row (5000000000)".
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 'd' || text[i + 1] == 's') &&
        arg != args.end()) {
      out += *arg++;
      // Steps past the placeholder's letter, which the argument has replaced.
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

[[noreturn]] void FailWithNumber(const char* text, int64_t number) {
  throw EExcelException(Fill(text, {std::to_string(number)}));
}

}  // namespace

void FailFileInvalid() { throw EExcelException(Printf(XlsMessages::FileInvalid, "")); }

void FailRecordsInvalid() { throw EExcelException(XlsMessages::ExcelFileInvalid); }

void FailErrorReadingRecord() { throw EExcelException(XlsMessages::ErrorReadingRecord); }

void FailInvalidRecord(uint16_t id) {
  // The cast to unsigned matches the "%x" placeholder, so id 0x20 prints as "Record with ID 0x20
  // is invalid".
  throw EExcelException(Printf(XlsMessages::InvalidRecord, static_cast<unsigned>(id)));
}

void FailIndexOutOfRange(int64_t index, const char* property, int64_t low, int64_t high) {
  throw EExcelException(Fill(XlsMessages::IndexOutOfRange, {std::to_string(index), property,
                                                           std::to_string(low),
                                                           std::to_string(high)}));
}

void FailInvalidRow(int64_t row) { FailWithNumber(XlsMessages::InvalidRow, row); }

void FailInvalidColumn(int64_t col) { FailWithNumber(XlsMessages::InvalidColumn, col); }

void FailMissingRowRecord(int64_t row) { FailWithNumber(XlsMessages::MissingRowRecord, row); }

void FailNotAWorksheet(int64_t index) { FailWithNumber(XlsMessages::NotAWorksheet, index); }

}  // namespace tabulon
