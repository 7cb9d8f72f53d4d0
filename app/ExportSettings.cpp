/*
 * Converts between export targets and their --target names through one six-entry table that both
 * lookups scan in order.
 */
#include "app/ExportSettings.h"

#include <array>
#include <utility>

namespace tabulon {
namespace {

constexpr std::array<std::pair<TExportTarget, std::string_view>, 6> kTargetNames = {{
    {TExportTarget::Generic, "generic"},
    {TExportTarget::ICloud, "icloud"},
    {TExportTarget::Google, "google"},
    {TExportTarget::Outlook, "outlook"},
    {TExportTarget::CardDav, "carddav"},
    {TExportTarget::Basic, "basic"},
}};

}  // namespace

std::optional<TExportTarget> ExportTargetFromName(std::string_view name) {
  for (const auto& [target, targetName] : kTargetNames) {
    // An exact, case-sensitive match: "Google" gives none.
    if (targetName == name) return target;
  }
  return std::nullopt;
}

std::string_view ExportTargetName(TExportTarget target) {
  for (const auto& [known, name] : kTargetNames) {
    if (known == target) return name;
  }
  // Only a value outside the six enumerators falls through here; it is named "generic".
  return "generic";
}

}  // namespace tabulon
