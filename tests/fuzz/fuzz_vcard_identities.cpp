// The identity reader, which reads only the contacts' formatted names and
// UIDs (the export's read-back), must give what the full reader gives of
// them on any bytes: the same contacts, names and UIDs, or the same error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "vcard/Card.h"
#include "vcard/Contact.h"
#include "vcard/Errors.h"
#include "vcard/IdentityReader.h"
#include "vcard/Reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tabulon;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TvCard card;
  std::string fullError;
  try {
    ReadVCard(card, bytes);
  } catch (const EvCardError& e) {
    fullError = e.what();
  }
  static TvIdentityReader reader;  // kept from input to input, as the read-back keeps it
  std::string error;
  std::vector<TvIdentity> read;
  try {
    const auto identities = reader.Read(bytes);
    read.assign(identities.begin(), identities.end());
  } catch (const EvCardError& e) {
    error = e.what();
  }
  if (error != fullError) std::abort();
  if (!error.empty()) return 0;
  if (static_cast<int>(read.size()) != card.vContacts().Count()) std::abort();
  for (size_t i = 0; i < read.size(); ++i) {
    const TvContact& contact = card.vContacts().GetvContact(static_cast<int>(i));
    if (read[i].FullName != contact.FullName() || read[i].ID != contact.ID()) std::abort();
  }
  return 0;
}
