// How one data row of the grid becomes a contact: each used entry of the
// association table writes the row's cell in its column into the field the
// entry names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/FieldPairs.h"
#include "app/RowProblem.h"
#include "gridio/CellGrid.h"
#include "vcard/Contact.h"

namespace tabulon {

class TPhoneChecker;

// Whether the row would give a contact anything: some paired cell that
// changes the contact holds more than blanks. A "City" or "Zip Code" cell
// counts only when an "Address" pair exists, since only an address takes
// them. A Photo cell counts when a picture is anchored in it (or, the cell
// blank, anywhere in the row), or when it names something and photo files
// are allowed. Rows failing this (spacing
// rows, the formatted but empty rows at a sheet's end) become no contact.
bool RowHasContactData(const TCellGrid& grid, int32_t row, const TFieldPairs& pairs);

// Writes the row's paired cells into `contact`, the entries in order, each
// as ContactValue gives it. The column paired with "LastName" fills
// FirstName and the one paired with "FirstName" fills LastName; "Category"
// fills JobTitle; phones, e-mails and addresses are added in entry order.
// A phone or e-mail whose cell is blank adds nothing; an address is added
// when its street, zip code or city is not blank (a city with no street is
// still where the person lives).
// The other fields of the catalogue fill what their labels say: a list
// field adds an item per value (Google's "a ::: b" cells give several;
// categories are also separated by "," or ";"), address parts make one
// home, work or other address each (the home parts complete the address
// an "Address" entry adds, when there is one), dates are read as ReadCellDate reads
// them, in the pairs' date order. A phone, e-mail or address pair with a
// type column takes each item's type from the words of its cell there
// (app/TypeWords.h). The photo is the JPEG or PNG picture anchored in the
// Photo cell (or, that cell blank, the leftmost picture anchored in the
// row), else, when the pairs name a photo folder, the image file the cell
// names below it. A cell that gives no date, or no photo, is named in
// `reports`, when given, one line each (LeftOutLine).
void FillContactFromRow(const TCellGrid& grid, int32_t row, const TFieldPairs& pairs,
                        TvContact& contact, std::vector<std::u16string>* reports = nullptr);

// What an export adds to the filling of a row, each when given.
struct TRowFill {
  // Writes each phone as it checks it (in international form when it
  // can); the number as the sheet shows it otherwise.
  TPhoneChecker* Phones = nullptr;
  // Receives the dates and photos the contact goes without, as
  // TRowProblems of kind Date and Photo, in pair order.
  std::vector<TRowProblem>* Problems = nullptr;
};
void FillContactFromRow(const TCellGrid& grid, int32_t row, const TFieldPairs& pairs, TvContact& contact,
                        const TRowFill& fill);

// The line the report of what a file leaves out gives a date or a photo
// problem: "Row 3, column 10 (Birthday): <problem>; no birthday written."
std::u16string LeftOutLine(const TRowProblem& problem);

// What the export of these pairs would leave out, one line per cell, in
// row order and in a row by column: the dates it could not read and the
// photos it could not carry (of a file, only its first bytes are read
// here).
std::vector<std::u16string> RowReports(const TCellGrid& grid, const TFieldPairs& pairs);

// The values of a phone or e-mail cell: one, or several in Google's
// "a ::: b" form, each as ContactValue gives it, blank ones left out.
std::vector<std::u16string> CellListValues(std::u16string_view cell);

// Whether the text holds nothing but white space.
bool IsBlankText(std::u16string_view text);
// The text without the white space at its ends.
std::u16string_view TrimmedText(std::u16string_view text);
// A cell's text as a contact value: trimmed, each line break (CR LF, CR or
// LF) one LF; the writer decides how a property shows a line break.
std::u16string ContactValue(std::u16string_view cell);

}  // namespace tabulon
