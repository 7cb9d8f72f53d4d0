/*
 * Builds the lookups that a drawing's caches serve once it is loaded: shape records sorted by
 * shape id, and client-data records indexed by object id, both searched by binary search. Sort and
 * MakeIndex must run after loading ends and before Find or FindObjId is called.
 */
#include "XlsAdapter/biff/EscherCache.h"

#include <algorithm>

#include "XlsAdapter/biff/EscherShapeRecords.h"

namespace tabulon {

void TEscherShapeCache::Sort() {
  // A stable sort keeps load order among equal ids, so lower_bound in Find lands on the first
  // shape loaded with that id.
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const TEscherSPRecord* a, const TEscherSPRecord* b) {
                     return a->ShapeId() < b->ShapeId();
                   });
}

const TEscherSPRecord* TEscherShapeCache::Find(uint32_t aShapeId) const {
  const auto it = std::lower_bound(
      FItems.begin(), FItems.end(), aShapeId,
      [](const TEscherSPRecord* shape, uint32_t id) { return shape->ShapeId() < id; });
  return it != FItems.end() && (*it)->ShapeId() == aShapeId ? *it : nullptr;
}

void TEscherObjCache::MakeIndex() {
  FById.clear();
  for (const TEscherClientDataRecord* record : FItems) {
    // A record whose object has no id is left out of the index and cannot be found by id.
    if (const std::optional<uint16_t> id = record->ObjId()) FById.emplace_back(*id, record);
  }
  std::stable_sort(FById.begin(), FById.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

const TEscherClientDataRecord* TEscherObjCache::FindObjId(uint16_t aId) const {
  const auto it = std::lower_bound(FById.begin(), FById.end(), aId,
                                   [](const auto& entry, uint16_t id) { return entry.first < id; });
  return it != FById.end() && it->first == aId ? it->second : nullptr;
}

}  // namespace tabulon
