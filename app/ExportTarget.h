// What each address book an export targets asks of the file, beside the
// pairs: the vCard version it reads best, whose spellings it reads
// (vcard/Dialect.h), and what of a contact it can take. The README's
// "Targets" section gives the reason for each choice.
//
//   generic  the version the user chose, the standards' spellings
//   carddav  3.0 (4.0 when the user asks for it), the standards' spellings
//   icloud   3.0, Apple's spellings, the photo as JPEG
//   google   3.0, Google's spellings, phone kinds its importer maps
//   outlook  Outlook's CSV import file; in a file per contact, 2.1 cards
//            in Outlook's spellings, quoted-printable UTF-8
//   basic    2.1, names and phones only, every value on one line
#pragma once

#include <optional>
#include <string>

#include "app/ExportSettings.h"
#include "vcard/Dialect.h"
#include "vcard/Types.h"

namespace tabulon {

class TvContact;

// The version the target's cards are written in, given the user's own
// choice (none: the contact's default). Generic keeps the user's choice;
// carddav takes 4.0 when that is the choice, else 3.0.
std::optional<TvCardVersion> TargetVersion(TExportTarget target,
                                           std::optional<TvCardVersion> chosen);

// Whether the user may choose the version by hand for this target: only
// generic and carddav leave it open (carddav between 3.0 and 4.0).
bool TargetTakesVersion(TExportTarget target);

// Whose spellings the target's cards are written in.
TvDialect TargetDialect(TExportTarget target);

// Whether the export is Outlook's CSV import file rather than vCards:
// the outlook target in any layout but a file per contact.
bool WritesOutlookCsv(const TExportSettings& settings);
// Why the settings' layout does not suit their target, for the user; empty
// when it does. Outlook's CSV file is one file: it is not split.
std::string ExportTargetLayoutProblem(const TExportSettings& settings);

// Makes a contact filled from a row what the target takes: basic keeps
// names and phones (a contact of a company alone is named by it), each on
// one line; google keeps the phone kinds its importer maps (CELL, FAX,
// PAGER beside HOME and WORK); outlook says VOICE of a mobile, as Outlook
// does; icloud has a PNG photo made JPEG (kept as it is when that cannot
// be done). Generic and carddav leave it as it is.
void ShapeContactForTarget(TExportTarget target, TvContact& contact);

}  // namespace tabulon
