/*
 * Turns an upload plan into one outcome per step, in step order, either without sending (a dry
 * run) or by sending. CarryOutPlan builds a conditional PUT or DELETE for each create, update and
 * delete step that has the ETag it needs. It sends them together through the transport and records
 * each answer against its step through stepOf. Steps answered 412 are collected and settled one by
 * one after the batch, by reading the card back with FetchCard. Count then tallies the outcomes
 * into the result's totals.
 */
#include "carddav/Upload.h"

#include <exception>
#include <optional>

#include "carddav/DavRequests.h"

namespace tabulon::carddav {
namespace {

bool Sends(TStepKind kind) {
  // Only these three kinds produce a request; every other kind ends in Unsent.
  return kind == TStepKind::Create || kind == TStepKind::Update || kind == TStepKind::Delete;
}

// The outcome of a step that sends nothing.
TStepOutcome Unsent(const TPlanStep& step) {
  switch (step.Kind) {
    case TStepKind::Unchanged: return {TOutcome::Unchanged, {}};
    case TStepKind::LeftAlone: return {TOutcome::LeftAlone, {}};
    case TStepKind::ChangedThere:
      // A ChangedThere step with no contact is a delete the plan withheld, reported as left alone
      // with its reason; one with a contact means the contact did not arrive, and it falls through
      // to Failed.
      if (step.Ours < 0) return {TOutcome::LeftAlone, std::string(StepName(step.Kind))};
      [[fallthrough]];
    case TStepKind::Theirs:
    case TStepKind::RepeatedUid: return {TOutcome::Failed, std::string(StepName(step.Kind))};
    // Create, Update and Delete land here; CarryOutPlan replaces this outcome for each of them.
    default: return {TOutcome::Failed, "not sent"};
  }
}

net::THttpRequest WriteRequest(const TUrl& book, const TPlanStep& step, const std::vector<TOurCard>& ours) {
  net::THttpRequest request;
  request.Url = WithPath(book, step.Path).Text();
  if (step.Kind == TStepKind::Delete) {
    request.Method = "DELETE";
    // The delete succeeds only if the card still has the tag read from the server.
    request.Headers = {{"If-Match", step.ETag}};
    return request;
  }
  request.Method = "PUT";
  request.Headers = {{"Content-Type", "text/vcard; charset=utf-8"}};
  if (step.Kind == TStepKind::Create) {
    // If-None-Match: * makes the PUT answer 412 when anything already sits at the address.
    request.Headers.emplace_back("If-None-Match", "*");
  } else {
    request.Headers.emplace_back("If-Match", step.ETag);
  }
  // Only create and update steps get here, and MakeUploadPlan gives each of those a contact index,
  // so step.Ours is not -1.
  request.Body = ours[static_cast<size_t>(step.Ours)].Bytes;
  return request;
}

TOutcome DoneKind(TStepKind kind) {
  // Called only for sending kinds: anything that is neither Create nor Update maps to Deleted.
  return kind == TStepKind::Create ? TOutcome::Created
         : kind == TStepKind::Update ? TOutcome::Updated
                                     : TOutcome::Deleted;
}

void Count(TUploadResult& result) {
  // Adds to the totals, so it runs once, on a result whose counters are still zero.
  for (const TStepOutcome& outcome : result.Outcomes) {
    switch (outcome.Kind) {
      case TOutcome::Created: ++result.Created; break;
      case TOutcome::Updated: ++result.Updated; break;
      case TOutcome::Unchanged: ++result.Unchanged; break;
      case TOutcome::Deleted: ++result.Deleted; break;
      case TOutcome::LeftAlone: ++result.LeftAlone; break;
      case TOutcome::Failed: ++result.Failed; break;
    }
  }
}

// After a 412: what the server holds at the step's address now.
TStepOutcome Settle(net::THttpTransport& transport, const TUrl& book, const TPlanStep& step,
                    const std::vector<TOurCard>& ours) {
  std::optional<TServerCard> now;
  try {
    // FetchCard gives none for 404 or 410 and throws for other statuses; a throw becomes a failure
    // that names both the 412 and the read error.
    now = FetchCard(transport, book, step.Path);
  } catch (const std::exception& e) {
    return {TOutcome::Failed, std::string("the server refused the write (412) and the card could not be read "
                                          "back: ") + e.what()};
  }
  if (step.Kind == TStepKind::Delete) {
    // The card is gone, whichever request removed it, so the delete counts as done.
    if (!now) return {TOutcome::Deleted, {}};
    return {TOutcome::LeftAlone, "changed on the server meanwhile: not deleted"};
  }
  const TOurCard& card = ours[static_cast<size_t>(step.Ours)];
  // Example: a PUT whose answer was lost is sent again and gets 412, but the card now has our
  // comparable form and a source mark, so it counts as created or updated; an unreadable card or
  // any difference fails.
  if (now && now->Comparable && *now->Comparable == card.Comparable && now->Source) return {DoneKind(step.Kind), {}};
  return {TOutcome::Failed, "changed on the server meanwhile: not overwritten"};
}

}  // namespace

TUploadResult OutcomesWithoutSending(const TUploadPlan& plan) {
  TUploadResult result;
  // What each write would give, were it sent and taken.
  for (const TPlanStep& step : plan.Steps)
    result.Outcomes.push_back(Sends(step.Kind) ? TStepOutcome{DoneKind(step.Kind), {}} : Unsent(step));
  Count(result);
  return result;
}

TUploadResult CarryOutPlan(net::THttpTransport& transport, const TUrl& book, const TUploadPlan& plan,
                           const std::vector<TOurCard>& ours, const std::vector<TServerCard>&,
                           const std::function<bool()>& cancelled,
                           const std::function<void(size_t, size_t)>& progress) {
  TUploadResult result;
  std::vector<net::THttpRequest> requests;
  std::vector<size_t> stepOf;
  for (size_t s = 0; s < plan.Steps.size(); ++s) {
    const TPlanStep& step = plan.Steps[s];
    // Every step gets an outcome first, so Outcomes stays index-aligned with plan.Steps.
    result.Outcomes.push_back(Unsent(step));
    if (!Sends(step.Kind)) continue;
    // Updates and deletes need If-Match: an empty ETag (none given, or emptied by SafeETag) fails
    // the step without a request.
    if (step.Kind != TStepKind::Create && step.ETag.empty()) {
      result.Outcomes[s] = {TOutcome::Failed, "the server gave no ETag for the card, so it cannot be changed safely"};
      continue;
    }
    // Set before sending: a step whose answer callback never runs keeps this outcome.
    result.Outcomes[s] = {TOutcome::Failed, "not sent: the upload was stopped"};
    requests.push_back(WriteRequest(book, step, ours));
    stepOf.push_back(s);
  }
  std::vector<size_t> refused;  // steps answered 412
  size_t done = 0;
  transport.SendAll(
      requests,
      [&](size_t index, const net::THttpResponse& response, const std::string& error) {
        // index is the request's position; stepOf leads back to its plan step.
        const size_t s = stepOf[index];
        const TPlanStep& step = plan.Steps[s];
        if (!error.empty()) {
          result.Outcomes[s] = {TOutcome::Failed, error};
        } else if (response.Status >= 200 && response.Status <= 299) {
          result.Outcomes[s] = {DoneKind(step.Kind), {}};
        } else if (response.Status == 412) {
          refused.push_back(s);
        } else if (step.Kind == TStepKind::Delete && (response.Status == 404 || response.Status == 410)) {
          result.Outcomes[s] = {TOutcome::Deleted, {}};
        } else {
          result.Outcomes[s] = {TOutcome::Failed, StatusReason(requests[index], response)};
        }
        // Counts every answered request, 412s included, before they are settled.
        if (progress) progress(++done, requests.size());
      },
      cancelled ? cancelled : [] { return false; });
  // Settled once the batch is over: the transport is not asked for more
  // while it runs one.
  for (const size_t s : refused) result.Outcomes[s] = Settle(transport, book, plan.Steps[s], ours);
  Count(result);
  return result;
}

}  // namespace tabulon::carddav
