// The root container of a drawing tree while it is loaded from the pieces
// it is stored in: its header may itself be split between two pieces.
#pragma once

#include <cstddef>
#include <memory>

#include "XlsAdapter/biff/BaseRecord.h"
#include "XlsAdapter/biff/EscherRecord.h"

namespace tabulon {

class TEscherTreeRoot {
 public:
  // Loads from the data of `aRecord` and its CONTINUE chain, making the
  // root container (always a plain container, whatever its header says)
  // once its header is complete. Returns the bytes of the piece left
  // unread: the root is complete, or waits for client data.
  size_t Feed(const TBaseRecord& aRecord, const TEscherLoadCaches& aCaches);

  bool Started() const { return FStarted; }
  bool Loaded() const { return FContainer != nullptr && FContainer->Loaded(); }
  const TEscherContainerRecord* Container() const { return FContainer.get(); }
  TEscherContainerRecord* MutableContainer() { return FContainer.get(); }

 private:
  std::unique_ptr<TEscherContainerRecord> FContainer;
  TEscherHeaderBuffer FHeader;
  bool FStarted = false;
};

}  // namespace tabulon
