// Carrying out an upload's plan: the creates, updates and deletes sent a
// few at a time through the transport, each conditional (If-None-Match: *
// or If-Match: ETAG) so that nothing changed by someone else meanwhile is
// overwritten. A 412 (the condition failed: often a retry after an answer
// that was lost) is settled by fetching the card: equal to ours, the
// write had arrived; otherwise the card was changed on the server
// meanwhile, and is left as it is.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "carddav/UploadPlan.h"
#include "net/HttpTransport.h"

namespace tabulon::carddav {

enum class TOutcome { Created, Updated, Unchanged, Deleted, LeftAlone, Failed };

struct TStepOutcome {
  TOutcome Kind = TOutcome::Failed;
  std::string Why;  // for Failed (and a delete left undone): the reason
};

struct TUploadResult {
  std::vector<TStepOutcome> Outcomes;  // one per step of the plan
  int Created = 0, Updated = 0, Unchanged = 0, Deleted = 0, Failed = 0, LeftAlone = 0;
};

// What a dry run reports: the outcome of the steps that need no request
// (unchanged, left alone, repeated UIDs), and of each write the outcome it
// would have, were it sent and taken.
TUploadResult OutcomesWithoutSending(const TUploadPlan& plan);

// Sends the plan's writes; `cancelled` is asked between requests (what
// was not sent fails as not sent); `progress` is told after each write.
TUploadResult CarryOutPlan(net::THttpTransport& transport, const TUrl& book, const TUploadPlan& plan,
                           const std::vector<TOurCard>& ours, const std::vector<TServerCard>& server,
                           const std::function<bool()>& cancelled = {},
                           const std::function<void(size_t done, size_t total)>& progress = {});

}  // namespace tabulon::carddav
