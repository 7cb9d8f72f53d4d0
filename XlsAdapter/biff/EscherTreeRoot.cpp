/*
 * Gathers the root header across pieces, then feeds each piece to the root container and returns
 * what that piece leaves unread.
 */
#include "XlsAdapter/biff/EscherTreeRoot.h"

namespace tabulon {

size_t TEscherTreeRoot::Feed(const TBaseRecord& aRecord, const TEscherLoadCaches& aCaches) {
  FStarted = true;
  TEscherCursor cursor(aRecord);
  if (FContainer == nullptr) {
    if (!FHeader.Fill(cursor)) return 0;
    FContainer = std::make_unique<TEscherContainerRecord>(FHeader.Header(), nullptr, aCaches);
  }
  FContainer->Load(cursor);
  return cursor.Left();
}

}  // namespace tabulon
