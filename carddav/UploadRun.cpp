/*
 * Runs one upload from the exported card texts to a result, and turns that result into text.
 * RunUpload makes our cards first, so a bad export throws before any request. It then reads the
 * server's cards, makes the plan, and either fills the outcomes without sending or carries the
 * plan out; the run keeps every stage for the reports. UploadReport, UploadSummary and FailedCards
 * walk the plan's steps alongside Result.Outcomes, which share one index.
 */
#include "carddav/UploadRun.h"

namespace tabulon::carddav {
namespace {

std::string Who(const TUploadRun& run, const TPlanStep& step) {
  // A step with a contact is named by its FN and UID; a step of a server card alone is named by
  // that card's UID, found through Server, which the plan sets for those steps.
  if (step.Ours >= 0) {
    const TOurCard& card = run.Ours[static_cast<size_t>(step.Ours)];
    return (card.Name.empty() ? std::string("(no name)") : card.Name) + " <" + card.Uid + ">";
  }
  const TServerCard& card = run.Server[static_cast<size_t>(step.Server)];
  return "the card <" + card.Uid + ">";
}

std::string_view OutcomeName(TOutcome kind) {
  switch (kind) {
    case TOutcome::Created: return "created";
    case TOutcome::Updated: return "updated";
    case TOutcome::Unchanged: return "unchanged";
    case TOutcome::Deleted: return "deleted";
    case TOutcome::LeftAlone: return "left alone";
    case TOutcome::Failed: return "failed";
  }
  return "";
}

}  // namespace

TAddressBook FindAddressBook(net::THttpTransport& transport, const TUrl& url, std::string_view choice) {
  return ChooseAddressBook(FindAddressBooks(transport, url), choice);
}

TUploadRun RunUpload(net::THttpTransport& transport, const TAddressBook& book,
                     const std::vector<std::string>& exported, const TUploadOptions& options) {
  TUploadRun run;
  run.Book = book;
  run.DryRun = options.DryRun;
  run.Ours.reserve(exported.size());
  for (const std::string& card : exported) run.Ours.push_back(MakeOurCard(card, options.Source));
  // The server read uses the default TServerLimits; an exception here leaves nothing written.
  run.Server = ReadServerCards(transport, book.Url, options.Batch, options.Cancelled);
  run.Plan = MakeUploadPlan(run.Ours, run.Server, book.Url, options.Source, options.DeleteMissing);
  run.Result = options.DryRun ? OutcomesWithoutSending(run.Plan)
                              : CarryOutPlan(transport, book.Url, run.Plan, run.Ours, run.Server,
                                             options.Cancelled, options.Progress);
  return run;
}

std::string UploadSummary(const TUploadRun& run) {
  const TUploadResult& r = run.Result;
  if (run.DryRun) {
    int create = 0, update = 0, remove = 0;
    for (const TPlanStep& step : run.Plan.Steps) {
      // A dry run counts the writes from the plan's kinds; the other counts come from the result
      // OutcomesWithoutSending gave.
      create += step.Kind == TStepKind::Create;
      update += step.Kind == TStepKind::Update;
      remove += step.Kind == TStepKind::Delete;
    }
    return "Dry run, nothing sent: would create " + std::to_string(create) + ", update " + std::to_string(update) +
           ", delete " + std::to_string(remove) + "; unchanged: " + std::to_string(r.Unchanged) +
           ", left alone: " + std::to_string(r.LeftAlone) + ", would fail: " + std::to_string(r.Failed);
  }
  // Left-alone cards are not in this line; UploadReport gives their count on a line of its own.
  return "Created: " + std::to_string(r.Created) + ", updated: " + std::to_string(r.Updated) +
         ", unchanged: " + std::to_string(r.Unchanged) + ", deleted: " + std::to_string(r.Deleted) +
         ", failed: " + std::to_string(r.Failed);
}

std::string UploadReport(const TUploadRun& run) {
  std::string text = "Address book: " + AddressBookName(run.Book) + "\n";
  for (size_t s = 0; s < run.Plan.Steps.size(); ++s) {
    const TPlanStep& step = run.Plan.Steps[s];
    const TStepOutcome& outcome = run.Result.Outcomes[s];
    // Cards of the server nobody asked about are only counted.
    if (step.Kind == TStepKind::LeftAlone) continue;
    std::string line;
    if (run.DryRun) {
      // A dry run describes the planned step; a real run gives its outcome and, when there is one,
      // its reason.
      line = std::string(StepName(step.Kind)) + ": " + Who(run, step);
    } else {
      line = std::string(OutcomeName(outcome.Kind)) + ": " + Who(run, step);
      if (!outcome.Why.empty()) line += ": " + outcome.Why;
    }
    // Steps with no path, such as a repeated UID, get no address.
    if (!step.Path.empty()) line += " (" + WithPath(run.Book.Url, step.Path).Text() + ")";
    text += line + "\n";
  }
  // The count is of LeftAlone outcomes, which include the server cards of ChangedThere steps as
  // well as the plain LeftAlone steps.
  if (run.Result.LeftAlone > 0)
    text += "Left alone: " + std::to_string(run.Result.LeftAlone) + " other cards of the address book\n";
  return text + UploadSummary(run) + "\n";
}

std::string FailedCards(const TUploadRun& run) {
  std::string text;
  for (size_t s = 0; s < run.Plan.Steps.size(); ++s) {
    const TPlanStep& step = run.Plan.Steps[s];
    // Only steps with a contact count; the bytes are the marked ones as sent, concatenated in step
    // order.
    if (step.Ours >= 0 && run.Result.Outcomes[s].Kind == TOutcome::Failed)
      text += run.Ours[static_cast<size_t>(step.Ours)].Bytes;
  }
  return text;
}

}  // namespace tabulon::carddav
