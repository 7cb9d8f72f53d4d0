/*
 * Records the workbook's image store and drawing-group record in the drawing group's cache while
 * the group loads; inside a sheet's drawing no cache is given, so nothing is recorded.
 */
#include "XlsAdapter/biff/EscherBStoreRecords.h"

#include "XlsAdapter/biff/EscherErrors.h"

namespace tabulon {

void TEscherBStoreRecord::Registered() {
  TEscherDwgGroupCache* group = DwgGroupCacheToFill();
  if (group == nullptr) return;
  // A second image store fails the load instead of replacing the first; the Dgg check below works
  // the same way.
  if (group->BStore != nullptr) FailEscher(EscherMessages::DuplicatedBStore);
  group->BStore = this;
}

void TEscherDggRecord::Registered() {
  TEscherDwgGroupCache* group = DwgGroupCacheToFill();
  if (group == nullptr) return;
  if (group->Dgg != nullptr) FailEscher(EscherMessages::DuplicatedDgg);
  group->Dgg = this;
}

}  // namespace tabulon
