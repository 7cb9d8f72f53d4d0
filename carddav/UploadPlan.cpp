/*
 * Builds an upload's plan from our cards and the server's, and prepares our cards for it.
 * MakeOurCard turns one exported card into a TOurCard whose bytes carry this sheet's source and
 * the digest of its comparable form. UntouchedSinceSent later checks that digest against a server
 * card's own comparable form, to tell whether the card was edited on the server. MakeUploadPlan
 * gives each of our cards one step, matched to server cards by UID, and then adds a step for each
 * server card no UID matched; deletes are chosen among those.
 */
#include "carddav/UploadPlan.h"

#include <unordered_map>
#include <unordered_set>

#include "carddav/CardCompare.h"
#include "carddav/CardDavError.h"
#include "carddav/CardText.h"

namespace tabulon::carddav {
namespace {

// An address for a new card: the UID's name (CardSegment) and ".vcf"; "-2", "-3"...
// before it when a card of another UID already has that address.
std::string FreePath(const TUrl& book, const std::string& uid, const std::unordered_set<std::string>& taken) {
  const std::string stem = book.Path + CardSegment(uid);
  std::string path = stem + ".vcf";
  // Example: with CardSegment giving S, the first try is book.Path + S + ".vcf", and if its path
  // key is taken, book.Path + S + "-2.vcf", then -3 and so on.
  for (int n = 2; taken.count(PathKey(path)) != 0; ++n) path = stem + "-" + std::to_string(n) + ".vcf";
  return path;
}

}  // namespace

TOurCard MakeOurCard(std::string_view exported, std::string_view source) {
  TOurCard card;
  // The comparable form and the digest are taken from the export's card before the marks are
  // added.
  const std::optional<std::string> comparable = ComparableForm(exported);
  if (!comparable) throw ECardDavError("A contact of the export cannot be read back");
  card.Comparable = *comparable;
  card.Uid = PropertyValue(exported, "UID").value_or(std::string());
  if (card.Uid.empty()) throw ECardDavError("A contact of the export has no UID");
  card.Name = PropertyValue(exported, "FN").value_or(std::string());
  const std::string digest = SentDigest(card.Comparable);
  card.Bytes = WithProperties(exported, {{kSourceProperty, source}, {kSentProperty, digest}});
  // A card not marked would be taken for someone else's on the next run.
  if (PropertyValue(card.Bytes, kSourceProperty) != source)
    throw ECardDavError("A contact of the export could not be marked as written by this sheet");
  return card;
}

bool UntouchedSinceSent(const TServerCard& card) {
  // No digest, or an unreadable card: this test does not count it as untouched.
  if (!card.Sent || !card.Comparable) return false;
  // A digest of another comparable form cannot say: the sheet wins, as
  // it would have before cards carried digests.
  if (!card.Sent->starts_with(kSentDigestForm)) return true;
  return SentDigest(*card.Comparable) == *card.Sent;
}

TUploadPlan MakeUploadPlan(const std::vector<TOurCard>& ours, const std::vector<TServerCard>& server,
                           const TUrl& book, std::string_view source, bool deleteMissing) {
  std::unordered_multimap<std::string, int> byUid;
  std::unordered_set<std::string> taken;
  for (size_t i = 0; i < server.size(); ++i) {
    // Server cards are indexed by UID, several to a UID; cards without a UID sit under the empty
    // key.
    byUid.emplace(server[i].Uid, static_cast<int>(i));
    taken.insert(PathKey(server[i].Path));
  }
  TUploadPlan plan;
  std::unordered_set<std::string> seen;
  std::vector<bool> matched(server.size(), false);
  for (size_t o = 0; o < ours.size(); ++o) {
    const TOurCard& card = ours[o];
    TPlanStep step{TStepKind::Create, static_cast<int>(o), -1, {}, {}};
    // Only the first contact of a UID is planned; a later one becomes RepeatedUid, with no path
    // and no server card.
    if (!seen.insert(card.Uid).second) {
      step.Kind = TStepKind::RepeatedUid;
      plan.Steps.push_back(std::move(step));
      continue;
    }
    // Our card of that UID if there is one, else another program's.
    const auto [first, end] = byUid.equal_range(card.Uid);
    for (auto it = first; it != end; ++it) {
      // Every server card of the UID is marked matched, including those not chosen, so none of
      // them becomes a delete or left-alone step below.
      matched[static_cast<size_t>(it->second)] = true;
      const bool marked = server[static_cast<size_t>(it->second)].Source.has_value();
      // The first card of the range is taken, and it is replaced by a marked card only while the
      // one held is unmarked, so a marked card wins over an unmarked one.
      if (step.Server < 0 || (marked && !server[static_cast<size_t>(step.Server)].Source)) step.Server = it->second;
    }
    if (step.Server < 0) {
      step.Path = FreePath(book, card.Uid, taken);
      // Recorded so that a later new contact of this plan cannot get the same address.
      taken.insert(PathKey(step.Path));
    } else {
      const TServerCard& there = server[static_cast<size_t>(step.Server)];
      step.Path = there.Path;
      step.ETag = there.ETag;
      const bool same = there.Comparable && *there.Comparable == card.Comparable;
      // With same meaning equal comparable forms: no source mark gives Theirs; same, our source
      // and untouched give Unchanged; same or untouched gives Update, which also covers a card of
      // another sheet not edited since it was sent; the rest is ChangedThere.
      if (!there.Source) {
        step.Kind = TStepKind::Theirs;
      } else if (same && *there.Source == source && UntouchedSinceSent(there)) {
        step.Kind = TStepKind::Unchanged;
      } else if (same || UntouchedSinceSent(there)) {
        // Equal but marked for another sheet or without its digest: marked
        // again, which changes nothing a user sees.
        step.Kind = TStepKind::Update;
      } else {
        step.Kind = TStepKind::ChangedThere;
      }
    }
    plan.Steps.push_back(std::move(step));
  }
  for (size_t s = 0; s < server.size(); ++s) {
    if (matched[s]) continue;
    const TServerCard& there = server[s];
    TPlanStep step{TStepKind::LeftAlone, -1, static_cast<int>(s), there.Path, there.ETag};
    // Only with deleteMissing, and only for cards carrying exactly this sheet's source: untouched
    // ones are deleted, and edited ones become ChangedThere with no contact; everything else stays
    // LeftAlone.
    if (deleteMissing && there.Source && *there.Source == source)
      step.Kind = UntouchedSinceSent(there) ? TStepKind::Delete : TStepKind::ChangedThere;
    plan.Steps.push_back(std::move(step));
  }
  return plan;
}

std::string_view StepName(TStepKind kind) {
  switch (kind) {
    case TStepKind::Create: return "create";
    case TStepKind::Update: return "update";
    case TStepKind::Unchanged: return "unchanged";
    case TStepKind::Delete: return "delete";
    case TStepKind::Theirs: return "left alone (another program's card has this UID)";
    case TStepKind::ChangedThere: return "left alone (changed in the address book since it was sent)";
    case TStepKind::RepeatedUid: return "not sent (an earlier row has the same UID)";
    case TStepKind::LeftAlone: return "left alone";
  }
  // Reached only for a value outside the enumerators.
  return "";
}

}  // namespace tabulon::carddav
