// The type of a phone, an e-mail or an address as a sheet writes it in
// words, in a column of its own beside the value ("Mobile", "Work",
// "Téléphone (bureau)", "Fax geschäftlich"), as Google's export does for
// each phone, e-mail and address ("Phone 1 - Label": "* Mobile", a
// leading "* " marking the preferred one). English, French, German,
// Spanish, Italian, Portuguese and Dutch words are known, compared as
// headers are (case and accents folded, punctuation ignored).
#pragma once

#include <optional>
#include <string_view>

#include "vcard/Types.h"

namespace tabulon {

struct TTypeWords {
  // Whether every word of the text is known, so that it names a type; a
  // custom label ("Grandma's") names none and the item keeps its field's.
  bool Known = false;
  bool Preferred = false;  // the text began with "*"
  std::optional<TvFieldType> Place;  // home, work or other, when named
  TvPhoneTypes Kinds;                 // mobile, fax, pager, voice, when named
};

// How the words of one label read. Texts longer than a label may be name
// nothing.
TTypeWords ReadTypeWords(std::u16string_view label);

}  // namespace tabulon
