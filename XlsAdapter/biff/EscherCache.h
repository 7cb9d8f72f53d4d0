// The caches that loading a drawing tree fills: references into the tree
// to the records that the reading operations need, so that they need not
// search it. The caches own nothing; the tree they point into is released
// together with them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tabulon {

class TEscherBStoreRecord;
class TEscherClientAnchorRecord;
class TEscherClientDataRecord;
class TEscherDgRecord;
class TEscherDggRecord;
class TEscherOPTRecord;
class TEscherSPRecord;
class TEscherSolverContainerRecord;
class TEscherSpgrContainerRecord;

// A list of records in the order they were met.
template <class TRecord>
class TEscherRecordCache {
 public:
  void Add(const TRecord* aRecord) { FItems.push_back(aRecord); }
  size_t Count() const { return FItems.size(); }
  const TRecord* operator[](size_t index) const { return FItems[index]; }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 protected:
  std::vector<const TRecord*> FItems;
};

// Every client anchor of a drawing, in load order.
using TEscherAnchorCache = TEscherRecordCache<TEscherClientAnchorRecord>;
// The shape-properties records that reference a stored image: the sheet's
// pictures, in the order their loading completed.
using TEscherOPTCache = TEscherRecordCache<TEscherOPTRecord>;

// The shape records of a drawing, sorted by shape id once the drawing is
// loaded.
class TEscherShapeCache : public TEscherRecordCache<TEscherSPRecord> {
 public:
  void Sort();
  // The first shape record with that id, or none. Needs Sort().
  const TEscherSPRecord* Find(uint32_t aShapeId) const;
};

// The client-data records of a drawing, with an index by object id made
// once the drawing is loaded (their objects are assigned while it loads).
class TEscherObjCache : public TEscherRecordCache<TEscherClientDataRecord> {
 public:
  void MakeIndex();
  // The first client-data record, in load order, whose object has that
  // id; none when no object has it. Needs MakeIndex().
  const TEscherClientDataRecord* FindObjId(uint16_t aId) const;

 private:
  std::vector<std::pair<uint16_t, const TEscherClientDataRecord*>> FById;
};

// One per workbook: the records of the drawing group that sheet drawings
// read.
struct TEscherDwgGroupCache {
  const TEscherBStoreRecord* BStore = nullptr;  // the image store, if any
  const TEscherDggRecord* Dgg = nullptr;
};

// One per drawing tree. The drawing group's tree has one too, which
// collects no pictures and never waits for client data.
struct TEscherDwgCache {
  explicit TEscherDwgCache(bool aIsSheetDrawing) : IsSheetDrawing(aIsSheetDrawing) {}

  // A sheet's drawing: it has a Blip cache, and its client-data and
  // client-text-box records wait for the OBJ and TXO records that follow
  // them in the sheet.
  bool IsSheetDrawing;
  uint16_t MaxObjId = 0;
  const TEscherDgRecord* Dg = nullptr;
  TEscherSolverContainerRecord* Solver = nullptr;
  // The first group container: the top of the drawing's shape tree.
  const TEscherSpgrContainerRecord* Patriarch = nullptr;
  TEscherAnchorCache Anchor;
  TEscherShapeCache Shape;
  TEscherObjCache Obj;
  TEscherOPTCache Blip;
};

// The caches a record registers with while it loads. `GroupToFill` is the
// drawing group's cache while the group's own tree loads, and none in a
// sheet's drawing, whose records only read the group (an image store or a
// drawing-group record inside a sheet's drawing is held, not registered:
// the workbook's group must never point into one sheet's tree).
struct TEscherLoadCaches {
  TEscherDwgCache* Dwg = nullptr;
  TEscherDwgGroupCache* GroupToFill = nullptr;
  const TEscherDwgGroupCache* Group = nullptr;
};

}  // namespace tabulon
