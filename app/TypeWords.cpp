/*
 * Reads a type label such as "* Mobile" into a type. It strips leading blanks, takes a leading
 * star as preferred, then looks up each folded word of the rest in a fixed table. Place words set
 * home, work or other, with the last one winning. Phone words add kinds, and neutral words are
 * accepted without naming anything. One unknown word discards everything except Preferred.
 */
#include "app/TypeWords.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/FoldedWords.h"

namespace tabulon {
namespace {

// Neutral marks filler words that may appear in a label without naming a type.
enum class TMeaning : uint8_t { Home, Work, Other, Cell, Fax, Pager, Voice, Neutral };

struct TWord {
  std::u16string_view Folded;  // as FoldedWords gives it
  TMeaning Meaning;
};

using M = TMeaning;

// One word each, folded: lower case, no accents ("geschäftlich" is
// "geschaftlich", "Straße" would be "strasse").
constexpr TWord kWords[] = {
    // Home.
    {u"home", M::Home}, {u"personal", M::Home}, {u"private", M::Home}, {u"domicile", M::Home},
    {u"maison", M::Home}, {u"perso", M::Home}, {u"personnel", M::Home}, {u"prive", M::Home},
    {u"privat", M::Home}, {u"zuhause", M::Home}, {u"casa", M::Home}, {u"particular", M::Home},
    {u"domicilio", M::Home}, {u"abitazione", M::Home}, {u"residencial", M::Home},
    {u"residencia", M::Home}, {u"thuis", M::Home}, {u"woning", M::Home},
    // Work.
    {u"work", M::Work}, {u"business", M::Work}, {u"office", M::Work}, {u"company", M::Work},
    {u"travail", M::Work}, {u"bureau", M::Work}, {u"professionnel", M::Work}, {u"pro", M::Work},
    {u"arbeit", M::Work}, {u"geschaftlich", M::Work}, {u"dienstlich", M::Work}, {u"buro", M::Work},
    {u"trabajo", M::Work}, {u"oficina", M::Work}, {u"lavoro", M::Work}, {u"ufficio", M::Work},
    {u"trabalho", M::Work}, {u"comercial", M::Work}, {u"escritorio", M::Work}, {u"werk", M::Work},
    {u"zakelijk", M::Work}, {u"kantoor", M::Work},
    // Other.
    {u"other", M::Other}, {u"autre", M::Other}, {u"andere", M::Other}, {u"anderes", M::Other},
    {u"weitere", M::Other}, {u"weiteres", M::Other}, {u"sonstige", M::Other}, {u"otro", M::Other},
    {u"otra", M::Other}, {u"altro", M::Other}, {u"altra", M::Other}, {u"outro", M::Other},
    {u"outra", M::Other}, {u"overig", M::Other}, {u"overige", M::Other}, {u"ander", M::Other},
    // Mobile.
    {u"mobile", M::Cell}, {u"cell", M::Cell}, {u"cellular", M::Cell}, {u"portable", M::Cell},
    {u"mobil", M::Cell}, {u"mobiltelefon", M::Cell}, {u"handy", M::Cell}, {u"movil", M::Cell},
    {u"celular", M::Cell}, {u"cellulare", M::Cell}, {u"telemovel", M::Cell}, {u"mobiel", M::Cell},
    {u"gsm", M::Cell},
    // Fax.
    {u"fax", M::Fax}, {u"telefax", M::Fax}, {u"telecopie", M::Fax}, {u"facsimile", M::Fax},
    // Pager.
    {u"pager", M::Pager}, {u"beeper", M::Pager}, {u"bip", M::Pager}, {u"pieper", M::Pager},
    {u"buscapersonas", M::Pager}, {u"cercapersone", M::Pager},
    // A plain voice line.
    {u"main", M::Voice}, {u"principal", M::Voice}, {u"principale", M::Voice}, {u"voice", M::Voice},
    {u"haupt", M::Voice}, {u"hauptnummer", M::Voice}, {u"fixe", M::Voice}, {u"fijo", M::Voice},
    {u"fisso", M::Voice}, {u"fixo", M::Voice}, {u"vast", M::Voice}, {u"festnetz", M::Voice},
    // Words that say what the item is, not its type ("Work Phone",
    // "Téléphone (bureau)", "E-mail privé").
    {u"phone", M::Neutral}, {u"telephone", M::Neutral}, {u"tel", M::Neutral}, {u"telefon", M::Neutral},
    {u"telefono", M::Neutral}, {u"telefone", M::Neutral}, {u"telefoon", M::Neutral},
    {u"number", M::Neutral}, {u"numero", M::Neutral}, {u"nummer", M::Neutral}, {u"e", M::Neutral},
    {u"mail", M::Neutral}, {u"email", M::Neutral}, {u"courriel", M::Neutral}, {u"correo", M::Neutral},
    {u"address", M::Neutral}, {u"adresse", M::Neutral}, {u"anschrift", M::Neutral},
    {u"direccion", M::Neutral}, {u"indirizzo", M::Neutral}, {u"endereco", M::Neutral},
    {u"morada", M::Neutral}, {u"adres", M::Neutral}, {u"de", M::Neutral}, {u"du", M::Neutral},
    {u"del", M::Neutral}, {u"di", M::Neutral}, {u"do", M::Neutral}, {u"da", M::Neutral},
    {u"van", M::Neutral},
};

// Longer texts are notes, not labels: not folded.
constexpr size_t kLongestLabel = 100;

// A linear scan that returns null for any word missing from the table.
const TWord* Find(std::u16string_view folded) {
  const auto it = std::find_if(std::begin(kWords), std::end(kWords),
                               [&](const TWord& word) { return word.Folded == folded; });
  return it == std::end(kWords) ? nullptr : &*it;
}

// Calls visit(word) for each folded word of the label: in place for the
// ASCII labels exports write ("* Mobile"), through FoldedWords otherwise.
template <class TVisit>
bool VisitWords(std::u16string_view label, TVisit&& visit) {
  // Non-ASCII labels need FoldedWords to strip their accents, while ASCII labels are folded here
  // into a stack buffer.
  const bool ascii = std::all_of(label.begin(), label.end(), [](char16_t c) { return c < 0x80; });
  if (!ascii) {
    for (const std::u16string& word : FoldedWords(label))
      if (!visit(std::u16string_view(word))) return false;
    return true;
  }
  // ReadTypeWords rejects labels longer than kLongestLabel before calling this, so a word always
  // fits.
  char16_t folded[kLongestLabel];
  size_t i = 0;
  while (i < label.size()) {
    size_t length = 0;
    for (; i < label.size(); ++i) {
      char16_t c = label[i];
      // Lower-case letters and digits are kept, upper case is lowered, and any other character
      // ends the word.
      const bool letter = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 0x20);
      else if (!letter) break;
      folded[length++] = c;
    }
    // Empty runs, as in "Fax - Work", visit nothing. A visit returning false stops the walk, and
    // the function returns false.
    if (length > 0 && !visit(std::u16string_view(folded, length))) return false;
    // Skips the separator that ended the word. At the end of the label it only moves i past the
    // size.
    ++i;
  }
  return true;
}

}  // namespace

TTypeWords ReadTypeWords(std::u16string_view label) {
  TTypeWords out;
  size_t start = 0;
  // For "* Mobile", nothing is stripped here. The blank after the star is later skipped as a
  // separator.
  while (start < label.size() && (label[start] == u' ' || label[start] == u'\t' || label[start] == u'\u00A0'))
    ++start;
  label.remove_prefix(start);
  if (!label.empty() && label.front() == u'*') {
    out.Preferred = true;
    label.remove_prefix(1);
  }
  // The length is measured after the star is removed. A longer text keeps Preferred but stays
  // unknown.
  if (label.size() > kLongestLabel) return out;
  bool named = false;
  const bool known = VisitWords(label, [&](std::u16string_view folded) {
    const TWord* word = Find(folded);
    if (word == nullptr) return false;
    switch (word->Meaning) {
      // A later place replaces an earlier one, so "Home Work" reads as work.
      case M::Home: out.Place = ftHome; break;
      case M::Work: out.Place = ftWork; break;
      case M::Other: out.Place = ftOther; break;
      case M::Cell: out.Kinds.Include(ptCell); break;
      case M::Fax: out.Kinds.Include(ptFax); break;
      case M::Pager: out.Kinds.Include(ptPager); break;
      case M::Voice: out.Kinds.Include(ptVoice); break;
      // Returns before named is set, so a label made only of neutral words, such as "Phone", stays
      // unknown.
      case M::Neutral: return true;
    }
    named = true;
    return true;
  });
  // For example, "Mobile Grandma" loses the cell kind gathered from its first word.
  if (!known) return TTypeWords{false, out.Preferred, std::nullopt, {}};
  // Known is set only if some word named a type. "Work Phone" traces as work giving the place and
  // phone being skipped, so it is known with place work.
  out.Known = named;
  return out;
}

}  // namespace tabulon
