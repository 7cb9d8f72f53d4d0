// The records of a drawing's shape tree: group and shape containers, the
// shape, anchor and client records of a shape, the solver container with
// its rules, and the drawing record.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "XlsAdapter/common/DrawingTypes.h"
#include "XlsAdapter/biff/EscherClientData.h"
#include "XlsAdapter/biff/EscherRecord.h"

namespace tabulon {

class TEscherOPTRecord;
class TEscherSPRecord;
class TEscherClientAnchorRecord;

// 0xF003: a group of shapes. The first one of a drawing is its patriarch.
class TEscherSpgrContainerRecord : public TEscherContainerRecord {
 public:
  using TEscherContainerRecord::TEscherContainerRecord;
  void Registered() override;
};

// 0xF004: one shape. Points at its shape, shape-properties and
// client-anchor children (the last of each kind).
class TEscherSpContainerRecord : public TEscherContainerRecord {
 public:
  using TEscherContainerRecord::TEscherContainerRecord;
  const TEscherSPRecord* SP() const { return FSP; }
  const TEscherOPTRecord* Opt() const { return FOpt; }
  const TEscherClientAnchorRecord* ClientAnchor() const { return FClientAnchor; }

  // Set by the children as they are created.
  void SetSP(const TEscherSPRecord* aRecord) { FSP = aRecord; }
  void SetOpt(const TEscherOPTRecord* aRecord) { FOpt = aRecord; }
  void SetClientAnchor(const TEscherClientAnchorRecord* aRecord) { FClientAnchor = aRecord; }

 private:
  const TEscherSPRecord* FSP = nullptr;
  const TEscherOPTRecord* FOpt = nullptr;
  const TEscherClientAnchorRecord* FClientAnchor = nullptr;
};

// 0xF005: the rules that tie shapes together (connectors, arcs, callouts).
// A drawing has at most one.
class TEscherSolverContainerRecord : public TEscherContainerRecord {
 public:
  using TEscherContainerRecord::TEscherContainerRecord;
  void Registered() override;
  // Points every rule at the shapes whose ids it holds.
  void FixPointers(const TEscherShapeCache& aShapes);
};

// 0xF008: the drawing record (shape count and last shape id). One per
// drawing.
class TEscherDgRecord : public TEscherDataRecord {
 public:
  using TEscherDataRecord::TEscherDataRecord;
  void Registered() override;
};

// 0xF00A: a shape: its id (u32 at byte 0) and flags (u32 at byte 4).
class TEscherSPRecord : public TEscherDataRecord {
 public:
  using TEscherDataRecord::TEscherDataRecord;
  void Registered() override;
  uint32_t ShapeId() const { return CardinalAt(0); }
  uint32_t Flags() const { return CardinalAt(4); }
};

// 0xF010: where a shape sits on the sheet, as a TClientAnchor (18 bytes;
// fields beyond a shorter record read 0).
class TEscherClientAnchorRecord : public TEscherDataRecord {
 public:
  using TEscherDataRecord::TEscherDataRecord;
  void Registered() override;
  TClientAnchor Anchor() const;
};

// A record whose object follows it in the sheet's record stream.
class TEscherClientRecord : public TEscherDataRecord {
 public:
  using TEscherDataRecord::TEscherDataRecord;
  bool WaitingClientData(uint16_t& ClientType) const override;
  void AssignClientData(std::unique_ptr<TEscherClientObject> aObject) override;
  const TEscherClientObject* ClientData() const { return FClientData.get(); }

 private:
  std::unique_ptr<TEscherClientObject> FClientData;
};

// 0xF00D: the text box of a shape; its object is the TXO record.
class TEscherClientTextBoxRecord : public TEscherClientRecord {
 public:
  using TEscherClientRecord::TEscherClientRecord;
};

// 0xF011: a shape's client data; its object is the OBJ record, whose id
// notes and other records refer to.
class TEscherClientDataRecord : public TEscherClientRecord {
 public:
  using TEscherClientRecord::TEscherClientRecord;
  void Registered() override;
  void AssignClientData(std::unique_ptr<TEscherClientObject> aObject) override;
  std::optional<uint16_t> ObjId() const;
};

// The rules of a solver container. Each names shapes by id; once the
// drawing is loaded, `Shapes` points at them (none where no shape has the
// id).
class TEscherRuleRecord : public TEscherDataRecord {
 public:
  using TEscherDataRecord::TEscherDataRecord;
  void FixPointers(const TEscherShapeCache& aShapes);
  const std::vector<const TEscherSPRecord*>& Shapes() const { return FShapes; }

 protected:
  // Data offsets of the shape ids the rule holds.
  virtual std::vector<size_t> ShapeIdOffsets() const { return {}; }

 private:
  std::vector<const TEscherSPRecord*> FShapes;
};

// 0xF012: a connector between shapes A and B (ids at bytes 4 and 8), drawn
// as shape C (id at byte 12).
class TEscherConnectorRuleRecord : public TEscherRuleRecord {
 public:
  using TEscherRuleRecord::TEscherRuleRecord;

 protected:
  std::vector<size_t> ShapeIdOffsets() const override { return {4, 8, 12}; }
};

// 0xF013: an alignment rule (names no shape).
class TEscherAlignRuleRecord : public TEscherRuleRecord {
 public:
  using TEscherRuleRecord::TEscherRuleRecord;
};

// 0xF014 and 0xF017: an arc or a callout, shape id at byte 4.
class TEscherArcRuleRecord : public TEscherRuleRecord {
 public:
  using TEscherRuleRecord::TEscherRuleRecord;

 protected:
  std::vector<size_t> ShapeIdOffsets() const override { return {4}; }
};
class TEscherCalloutRuleRecord : public TEscherRuleRecord {
 public:
  using TEscherRuleRecord::TEscherRuleRecord;

 protected:
  std::vector<size_t> ShapeIdOffsets() const override { return {4}; }
};

// 0xF11E: the colours of the split menu (kept as read).
class TEscherSplitMenuRecord : public TEscherDataRecord {
 public:
  using TEscherDataRecord::TEscherDataRecord;
};

}  // namespace tabulon
