// The class each OfficeArt record is made as. The container test comes
// first: a header of version 0xF always makes a container class, whatever
// its type.
#include "XlsAdapter/biff/EscherBStoreRecords.h"
#include "XlsAdapter/biff/EscherOptRecord.h"
#include "XlsAdapter/biff/EscherRecord.h"
#include "XlsAdapter/biff/EscherShapeRecords.h"

namespace tabulon {

namespace {

// Every record class takes the same three arguments (header, parent, caches), so this one template
// serves each case of both switches and hands back the record as the base pointer that the parent
// stores.
template <class TRecord>
std::unique_ptr<TEscherRecord> Make(const TEscherRecordHeader& aHeader,
                                    TEscherContainerRecord* aParent,
                                    const TEscherLoadCaches& aCaches) {
  return std::make_unique<TRecord>(aHeader, aParent, aCaches);
}

std::unique_ptr<TEscherRecord> MakeContainer(const TEscherRecordHeader& aHeader,
                                             TEscherContainerRecord* aParent,
                                             const TEscherLoadCaches& aCaches) {
  // Too deep: held as an atom, its data unread (see kMaxDepth).
  if (aParent != nullptr && aParent->Depth() + 1 > TEscherContainerRecord::kMaxDepth) {
    return Make<TEscherDataRecord>(aHeader, aParent, aCaches);
  }
  // Only four container types get a class of their own; a container of any other type still loads
  // its children as a plain TEscherContainerRecord.
  switch (aHeader.Id) {
    case EscherId::BStoreContainer:
      return Make<TEscherBStoreRecord>(aHeader, aParent, aCaches);
    case EscherId::SpgrContainer:
      return Make<TEscherSpgrContainerRecord>(aHeader, aParent, aCaches);
    case EscherId::SpContainer:
      return Make<TEscherSpContainerRecord>(aHeader, aParent, aCaches);
    case EscherId::SolverContainer:
      return Make<TEscherSolverContainerRecord>(aHeader, aParent, aCaches);
    default:
      return Make<TEscherContainerRecord>(aHeader, aParent, aCaches);
  }
}

std::unique_ptr<TEscherRecord> MakeAtom(const TEscherRecordHeader& aHeader,
                                        TEscherContainerRecord* aParent,
                                        const TEscherLoadCaches& aCaches) {
  // Reached for every header whose version is not 0xF, so a container type stored with another
  // version, such as 0xF004 at version 0, falls to the default case and is kept as bytes.
  switch (aHeader.Id) {
    case EscherId::Dgg:
      return Make<TEscherDggRecord>(aHeader, aParent, aCaches);
    case EscherId::BSE:
      return Make<TEscherBSERecord>(aHeader, aParent, aCaches);
    case EscherId::Dg:
      return Make<TEscherDgRecord>(aHeader, aParent, aCaches);
    case EscherId::Sp:
      return Make<TEscherSPRecord>(aHeader, aParent, aCaches);
    case EscherId::Opt:
      return Make<TEscherOPTRecord>(aHeader, aParent, aCaches);
    case EscherId::ClientTextBox:
      return Make<TEscherClientTextBoxRecord>(aHeader, aParent, aCaches);
    case EscherId::ClientAnchor:
      return Make<TEscherClientAnchorRecord>(aHeader, aParent, aCaches);
    case EscherId::ClientData:
      return Make<TEscherClientDataRecord>(aHeader, aParent, aCaches);
    case EscherId::ConnectorRule:
      return Make<TEscherConnectorRuleRecord>(aHeader, aParent, aCaches);
    case EscherId::AlignRule:
      return Make<TEscherAlignRuleRecord>(aHeader, aParent, aCaches);
    case EscherId::ArcRule:
      return Make<TEscherArcRuleRecord>(aHeader, aParent, aCaches);
    case EscherId::CalloutRule:
      return Make<TEscherCalloutRuleRecord>(aHeader, aParent, aCaches);
    case EscherId::SplitMenuColors:
      return Make<TEscherSplitMenuRecord>(aHeader, aParent, aCaches);
    // Unknown atom types are held as their raw data, so their bytes are still consumed and the
    // parent's loaded count stays correct.
    default:
      return Make<TEscherDataRecord>(aHeader, aParent, aCaches);
  }
}

}  // namespace

std::unique_ptr<TEscherRecord> CreateEscherRecord(const TEscherRecordHeader& aHeader,
                                                  TEscherContainerRecord* aParent,
                                                  const TEscherLoadCaches& aCaches) {
  // Only the version decides here: a header of version 0xF with an atom type such as Opt still
  // becomes a container.
  return aHeader.IsContainer() ? MakeContainer(aHeader, aParent, aCaches)
                               : MakeAtom(aHeader, aParent, aCaches);
}

}  // namespace tabulon
