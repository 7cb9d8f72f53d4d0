#include "app/TargetVersions.h"

#include <cstddef>
#include <optional>

#include "app/ExportTarget.h"
#include "vcard/Types.h"

namespace tabulon {
namespace {

// The version radio group's items, in order.
constexpr TvCardVersion kItemVersions[] = {vv21, vv30, vv40};

std::optional<TvCardVersion> VersionOfItem(int item) {
  if (item < 0 || item >= static_cast<int>(std::size(kItemVersions))) return std::nullopt;
  return kItemVersions[item];
}

int ItemOfVersion(TvCardVersion version) {
  for (size_t item = 0; item < std::size(kItemVersions); ++item) {
    if (kItemVersions[item] == version) return static_cast<int>(item);
  }
  return 1;
}

}  // namespace

std::array<bool, 3> TargetVersionItems(TExportTarget target) {
  std::array<bool, 3> allowed{};
  for (size_t item = 0; item < allowed.size(); ++item)
    allowed[item] = TargetVersion(target, kItemVersions[item]) == kItemVersions[item];
  return allowed;
}

int TargetVersionItem(TExportTarget target, int chosen) {
  // With no choice the export writes its default, 3.0, where the target
  // leaves the version open.
  return ItemOfVersion(TargetVersion(target, VersionOfItem(chosen)).value_or(vv30));
}

}  // namespace tabulon
