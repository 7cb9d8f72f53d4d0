// What an export is for, beside its pairs: the address book it targets,
// where its files go, which column keeps a contact's identity, the
// country of the sheet's national phone numbers, and whether a problem
// stops it. The window's choices and `xls2vcf convert`'s options both end
// here; the converter hands them to the export.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/layout/ContactFiles.h"

namespace tabulon {

// The address book an export is made for. Generic is the version the user
// picked by hand, with nothing else changed.
enum class TExportTarget : uint8_t { Generic, ICloud, Google, Outlook, CardDav, Basic };

// "generic", "icloud", "google", "outlook", "carddav", "basic": the names
// --target takes; none for another name.
std::optional<TExportTarget> ExportTargetFromName(std::string_view name);
std::string_view ExportTargetName(TExportTarget target);

struct TExportSettings {
  TExportTarget Target = TExportTarget::Generic;
  // One file, a file per contact in a folder, or files of at most
  // ContactsPerFile contacts.
  TFileLayout Layout = TFileLayout::Single;
  int64_t ContactsPerFile = 0;
  // The grid column (from 1) whose cell, when not blank, gives the
  // contact's UID in place of its name and e-mail; 0: none.
  int32_t UidColumn = 0;
  // The region (ISO 3166 code, "FR") national phone numbers belong to;
  // empty: only numbers already in international form are rewritten.
  std::string PhoneRegion;
  // A problem found in the rows stops the export before anything is
  // written.
  bool Strict = false;
};

}  // namespace tabulon
