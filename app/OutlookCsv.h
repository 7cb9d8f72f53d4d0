// Outlook's CSV import file: the columns classic desktop Outlook writes
// when it exports contacts to a comma-separated file, under its English
// headers, one record per contact. Outlook's import ("Import from another
// program or file", "Comma Separated Values") maps these headers without
// asking, and takes a whole address book in one file, where it imports a
// vCard file one contact at a time.
//
// The file is UTF-8 with a byte-order mark (without one, Outlook reads it
// in the system's ANSI code page), records end in CR LF, and every field
// is double-quoted with its double quotes doubled (RFC 4180), so commas
// and line breaks inside a value stay in it.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tabulon {

class TvContact;

// Outlook's headers, in the order it writes them.
std::span<const std::string_view> OutlookCsvHeaders();

// The byte-order mark and the header record: what the file begins with.
void AppendOutlookCsvHeader(std::string& out);

// The contact's record. Each item goes in the first free column of its
// kind: a work phone in "Business Phone", then "Business Phone 2"; a
// mobile in "Mobile Phone"; the first home, work and other address in the
// Home, Business and Other columns; three e-mail addresses; one web page.
// What finds no column is left out (Outlook has nowhere to put it); a
// birthday without a year too: Outlook keeps only whole dates.
void AppendOutlookCsvRecord(const TvContact& contact, std::string& out);

}  // namespace tabulon
