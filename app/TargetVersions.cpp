#include "app/TargetVersions.h"

namespace tabulon {

std::array<bool, 3> TargetVersionItems(TExportTarget target) {
  switch (target) {
    case TExportTarget::ICloud:
    case TExportTarget::Google: return {false, true, false};
    case TExportTarget::Outlook:
    case TExportTarget::Basic: return {true, false, false};
    case TExportTarget::CardDav: return {false, true, true};
    case TExportTarget::Generic: break;
  }
  return {true, true, true};
}

int TargetVersionItem(TExportTarget target, int chosen) {
  const std::array<bool, 3> allowed = TargetVersionItems(target);
  if (chosen >= 0 && chosen < 3 && allowed[static_cast<size_t>(chosen)]) return chosen;
  if (allowed[1]) return 1;
  for (int item = 0; item < 3; ++item) {
    if (allowed[static_cast<size_t>(item)]) return item;
  }
  return 1;
}

}  // namespace tabulon
