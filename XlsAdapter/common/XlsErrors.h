// Raising the reader's failures with their message texts.
#pragma once

#include <cstdint>

namespace tabulon {

// "The file "" is invalid": not a compound document, or no such stream.
[[noreturn]] void FailFileInvalid();
// "Error reading Excel records. File invalid": a broken chain or table, or
// a record where it cannot be.
[[noreturn]] void FailRecordsInvalid();
// "Error reading record": data read beyond a record and its CONTINUE chain.
[[noreturn]] void FailErrorReadingRecord();
// "Record with ID 0x%x is invalid": a record too short for its layout.
[[noreturn]] void FailInvalidRecord(uint16_t id);
// "The index "%d" of the property "%s" is not in the range %d-%d". The
// numbers are printed whole, however large: a caller's index is never cut
// down to the width of an int for the message.
[[noreturn]] void FailIndexOutOfRange(int64_t index, const char* property, int64_t low,
                                      int64_t high);
// "Invalid Row (%d)", "Invalid Column (%d)", "Missing ROW Record for row %d",
// with the number printed whole.
[[noreturn]] void FailInvalidRow(int64_t row);
[[noreturn]] void FailInvalidColumn(int64_t col);
[[noreturn]] void FailMissingRowRecord(int64_t row);
// "Sheet %d is not a worksheet": a worksheet read asked of a chart or of a
// sheet kind the reader keeps unread.
[[noreturn]] void FailNotAWorksheet(int64_t index);

}  // namespace tabulon
