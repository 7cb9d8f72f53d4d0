// The causes the converter gives with its messages: one line that says why
// an export stopped, or what it could not write, in words of its own. The
// window shows a cause as its message box's detail; the command line prints
// it on a line after the message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/FieldPairs.h"

namespace tabulon {

// Add pressed without a column or without a field chosen.
std::u16string MissingSelectionCause(bool columnChosen, bool fieldChosen);

// Why an export found no contact to write: `rowCount` is the grid's
// RowCount, `bookOpen` whether a workbook was opened into it.
std::u16string NoContactCause(int32_t rowCount, bool bookOpen, const TFieldPairs& pairs);

// "Zip Code" or "City" paired without "Address": what the export leaves
// out. Empty when nothing is left out.
std::u16string UnaddressedCause(const TFieldPairs& pairs);

// Why the grid does not show the sheet or the reading the user chose: the
// import's own cause, when it has one, and what the grid shows instead:
// the file as read before (`restored`), or nothing.
std::u16string ReadAgainCause(std::u16string_view importCause, bool restored);

// The question asked before an export replaces a file it did not write for
// the workbook now open.
std::u16string ReplaceQuestion(std::u16string_view fileName);

}  // namespace tabulon
