#include "platform/FreeNotification.h"

#include <algorithm>

namespace tabulon {

TFreeNotifier::~TFreeNotifier() {
  // Each link is told once and forgets this object; none of them calls
  // back into the list while it is walked.
  for (TFreeLinkBase* link : FLinks) {
    link->FNotifier = nullptr;
    link->Freed();
  }
}

void TFreeLinkBase::Attach(TFreeNotifier* notifier) {
  if (notifier == FNotifier) return;
  if (FNotifier) std::erase(FNotifier->FLinks, this);
  FNotifier = notifier;
  if (FNotifier) FNotifier->FLinks.push_back(this);
}

}  // namespace tabulon
