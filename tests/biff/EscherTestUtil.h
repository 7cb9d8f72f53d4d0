// Loading drawing trees built in memory, as the tests of the drawing
// records do.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "XlsAdapter/biff/EscherDrawing.h"
#include "XlsAdapter/biff/EscherDrawingGroup.h"
#include "tests/support/DrawingWalk.h"
#include "tests/support/EscherBuilder.h"

namespace tabulon {

using TRecordBytes = std::pair<uint16_t, testing::Bytes>;

inline constexpr uint16_t kMsoDrawingGroup = 0x00EB;
inline constexpr uint16_t kMsoDrawing = 0x00EC;

// Records of the classes the record factory makes.
inline std::vector<std::unique_ptr<TBaseRecord>> Records(const std::vector<TRecordBytes>& recordBytes) {
  std::vector<std::unique_ptr<TBaseRecord>> records;
  for (const auto& [id, data] : recordBytes) records.push_back(testing::MakeRecord(id, {data}));
  return records;
}

// The drawing group loaded from `records` (the first one is `First`).
inline std::unique_ptr<TEscherDrawingGroup> LoadGroup(std::vector<std::unique_ptr<TBaseRecord>> records) {
  auto group = std::make_unique<TEscherDrawingGroup>();
  testing::TRecordQueue queue(std::move(records));
  group->LoadFromStream(queue.NextRecord(), [&] { return queue.NextRecord(); });
  return group;
}

// The drawing group of one MSODRAWINGGROUP record holding `tree`.
inline std::unique_ptr<TEscherDrawingGroup> LoadGroup(const testing::Bytes& tree) {
  return LoadGroup(Records({{kMsoDrawingGroup, tree}}));
}

// A sheet's drawing loaded from `records` (the first is its first
// MSODRAWING record) with the group's image store.
inline std::unique_ptr<TEscherDrawing> LoadSheet(const TEscherDrawingGroup* group,
                                                std::vector<std::unique_ptr<TBaseRecord>> records) {
  auto drawing = std::make_unique<TEscherDrawing>(group ? &group->RecordCache() : nullptr);
  testing::TRecordQueue queue(std::move(records));
  drawing->LoadFromStream(queue.NextRecord(), queue);
  return drawing;
}

// A sheet's drawing of `tree`, cut after each client record for its OBJ
// (of the given object types, then pictures) or TXO record.
inline std::unique_ptr<TEscherDrawing> LoadSheet(const TEscherDrawingGroup* group,
                                                const testing::Bytes& tree,
                                                const std::vector<uint16_t>& objectTypes = {}) {
  return LoadSheet(group, Records(testing::SheetDrawingRecords(tree, objectTypes)));
}

}  // namespace tabulon
