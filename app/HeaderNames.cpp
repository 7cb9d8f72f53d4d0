/*
 * Recognises a sheet's column headers and pairs their columns with catalogue fields. Each header
 * is reduced to a loose key of folded words, with all-digit words dropped or kept, and compared
 * against one multilingual table whose names give one or two catalogue ids or a reason the column
 * is left. AutoPair runs every header of the header row through one THeaderNames, skips columns
 * the user already paired, reports columns whose field is taken or that clash with each other,
 * ties numbered phone, e-mail and address columns to their type columns, and returns the pairs
 * with one line per column in column order.
 */
#include "app/HeaderNames.h"

#include <algorithm>
#include <map>

#include "app/BatchConversion.h"
#include "platform/FoldedWords.h"

namespace tabulon {
namespace {

// Why a known header is left.
constexpr std::u16string_view kTypeColumn = u"a type column";
// Each reason ends a left column's line. AutoPair also compares a reason's text with kTypeColumn
// to record the column as a possible type column, so another reason given the same text would turn
// its columns into type columns too.
constexpr std::u16string_view kBirthdayPart =
    u"one part of a birthday split into year, month and day columns, which no field takes";
constexpr std::u16string_view kMoreStreet = u"a further street line, which no field takes";
constexpr std::u16string_view kWritten = u"the whole address written out, whose parts have their own columns";
constexpr std::u16string_view kGroups = u"contact groups, which no field takes";
constexpr std::u16string_view kPhoto = u"a photo, which is not paired automatically";

// A header name and the field it names; with `Other`, a name that reads as
// either field; with `Reason`, a header left on purpose. A name holding a
// number is compared with the header's numbers kept ("Home Street 2").
struct TName {
  // The table's spelling, folded the same way as each header, so it is compared by key rather than
  // as written.
  std::u16string_view Name;
  // A catalogue id, resolved with FindFieldById at match time; empty for a left name.
  std::string_view Id;
  // A second id: a header matching this name yields two fields and so a Both match, which AutoPair
  // leaves for the user.
  std::string_view Other = {};
  // Non-empty marks a name left on purpose: matching it returns Left at once, even when other
  // names have already matched.
  std::u16string_view Reason = {};
};

// A left name carries no id, so it never adds a field, only its reason.
constexpr TName Left(std::u16string_view name, std::u16string_view reason) { return {name, {}, {}, reason}; }

// Names of every language in one list per field: a name that two
// languages give two meanings ("Aniversário": birthday in Brazil) is
// listed once, with both fields.
constexpr TName kNames[] = {
    // Given, family, middle names.
    {u"First Name", "given_name"}, {u"Given Name", "given_name"}, {u"Forename", "given_name"},
    {u"Prénom", "given_name"}, {u"Vorname", "given_name"}, {u"Nombre", "given_name"},
    {u"Nome", "given_name"}, {u"Primeiro nome", "given_name"}, {u"Voornaam", "given_name"},
    {u"Last Name", "family_name"}, {u"Family Name", "family_name"}, {u"Surname", "family_name"},
    {u"Nom", "family_name"}, {u"Nom de famille", "family_name"}, {u"Nachname", "family_name"},
    {u"Familienname", "family_name"}, {u"Apellido", "family_name"}, {u"Apellidos", "family_name"},
    {u"Cognome", "family_name"}, {u"Sobrenome", "family_name"}, {u"Achternaam", "family_name"},
    {u"Apelido", "family_name", "nickname"},  // a surname in Portugal, a nickname in Brazil
    {u"Middle Name", "middle_name"}, {u"Additional Name", "middle_name"},
    {u"Deuxième prénom", "middle_name"}, {u"Weitere Vornamen", "middle_name"},
    {u"Zweiter Vorname", "middle_name"}, {u"Segundo nombre", "middle_name"},
    {u"Secondo nome", "middle_name"}, {u"Nome do meio", "middle_name"}, {u"Tweede naam", "middle_name"},
    {u"Name Prefix", "name_prefix"}, {u"Prefix", "name_prefix"}, {u"Salutation", "name_prefix"},
    {u"Civilité", "name_prefix"}, {u"Anrede", "name_prefix"}, {u"Tratamiento", "name_prefix"},
    {u"Aanhef", "name_prefix"}, {u"Tratamento", "name_prefix"},
    {u"Title", "name_prefix", "job_title"}, {u"Titre", "name_prefix", "job_title"},
    {u"Titel", "name_prefix", "job_title"}, {u"Título", "name_prefix", "job_title"},
    {u"Titolo", "name_prefix", "job_title"},
    {u"Name Suffix", "name_suffix"}, {u"Suffix", "name_suffix"}, {u"Suffixe", "name_suffix"},
    {u"Namenszusatz", "name_suffix"}, {u"Sufijo", "name_suffix"}, {u"Suffisso", "name_suffix"},
    {u"Sufixo", "name_suffix"}, {u"Achtervoegsel", "name_suffix"},
    {u"Name", "full_name"}, {u"Full Name", "full_name"}, {u"Display Name", "full_name"},
    {u"Nom complet", "full_name"}, {u"Vollständiger Name", "full_name"}, {u"Anzeigename", "full_name"},
    {u"Nombre completo", "full_name"}, {u"Nome completo", "full_name"}, {u"Naam", "full_name"},
    {u"Volledige naam", "full_name"},
    {u"Nickname", "nickname"}, {u"Surnom", "nickname"}, {u"Spitzname", "nickname"},
    {u"Apodo", "nickname"}, {u"Soprannome", "nickname"}, {u"Alcunha", "nickname"},
    {u"Bijnaam", "nickname"},
    // Organisation.
    {u"Company", "organization"}, {u"Organization", "organization"}, {u"Organisation", "organization"},
    {u"Organization Name", "organization"}, {u"Société", "organization"}, {u"Entreprise", "organization"},
    {u"Firma", "organization"}, {u"Unternehmen", "organization"}, {u"Empresa", "organization"},
    {u"Società", "organization"}, {u"Azienda", "organization"}, {u"Bedrijf", "organization"},
    {u"Department", "department"}, {u"Organization Department", "department"},
    {u"Service", "department"}, {u"Abteilung", "department"}, {u"Departamento", "department"},
    {u"Reparto", "department"}, {u"Afdeling", "department"},
    {u"Job Title", "job_title"}, {u"Organization Title", "job_title"}, {u"Position", "job_title"},
    {u"Fonction", "job_title"}, {u"Poste", "job_title"}, {u"Cargo", "job_title"},
    {u"Puesto", "job_title"}, {u"Qualifica", "job_title"}, {u"Mansione", "job_title"},
    {u"Functie", "job_title"},
    // Phones: one without a place is an other phone.
    {u"Phone", "other_phone"}, {u"Telephone", "other_phone"}, {u"Phone Value", "other_phone"},
    {u"Other Phone", "other_phone"}, {u"Primary Phone", "other_phone"}, {u"Téléphone", "other_phone"},
    {u"Autre téléphone", "other_phone"}, {u"Telefon", "other_phone"}, {u"Weiteres Telefon", "other_phone"},
    {u"Teléfono", "other_phone"}, {u"Telefono", "other_phone"}, {u"Telefone", "other_phone"},
    {u"Telefoon", "other_phone"}, {u"Telefoonnummer", "other_phone"},
    {u"Mobile Phone", "mobile_phone"}, {u"Mobile", "mobile_phone"}, {u"Mobile Number", "mobile_phone"},
    {u"Cell", "mobile_phone"}, {u"Cell Phone", "mobile_phone"}, {u"Téléphone mobile", "mobile_phone"},
    {u"Tél. mobile", "mobile_phone"}, {u"Portable", "mobile_phone"}, {u"Mobiltelefon", "mobile_phone"},
    {u"Handy", "mobile_phone"}, {u"Móvil", "mobile_phone"}, {u"Teléfono móvil", "mobile_phone"},
    {u"Celular", "mobile_phone"}, {u"Cellulare", "mobile_phone"}, {u"Telemóvel", "mobile_phone"},
    {u"Mobiel", "mobile_phone"}, {u"Mobiele telefoon", "mobile_phone"},
    {u"Home Phone", "home_phone"}, {u"Téléphone (domicile)", "home_phone"},
    {u"Telefon privat", "home_phone"}, {u"Teléfono particular", "home_phone"},
    {u"Telefono abitazione", "home_phone"}, {u"Telefone residencial", "home_phone"},
    {u"Telefoon thuis", "home_phone"},
    {u"Work Phone", "work_phone"}, {u"Business Phone", "work_phone"},
    {u"Company Main Phone", "work_phone"}, {u"Téléphone (bureau)", "work_phone"},
    {u"Telefon geschäftlich", "work_phone"}, {u"Geschäftlich Telefon", "work_phone"},
    {u"Teléfono del trabajo", "work_phone"}, {u"Telefono ufficio", "work_phone"},
    {u"Telefone comercial", "work_phone"}, {u"Telefoon werk", "work_phone"},
    {u"Home Fax", "home_fax"}, {u"Télécopie (domicile)", "home_fax"}, {u"Fax privat", "home_fax"},
    {u"Business Fax", "work_fax"}, {u"Work Fax", "work_fax"}, {u"Télécopie (bureau)", "work_fax"},
    {u"Fax geschäftlich", "work_fax"},
    {u"Fax", "home_fax", "work_fax"}, {u"Fax Number", "home_fax", "work_fax"},
    {u"Pager", "pager"}, {u"Pager Number", "pager"}, {u"Récepteur de radiomessagerie", "pager"},
    {u"Bip", "pager"}, {u"Buscapersonas", "pager"}, {u"Cercapersone", "pager"},
    {u"Pieper", "pager"},
    // E-mails: one without a place is an other e-mail.
    {u"Email", "other_email"}, {u"E-mail Address", "other_email"}, {u"E-mail Value", "other_email"},
    {u"Primary Email", "other_email"}, {u"Secondary Email", "other_email"}, {u"Courriel", "other_email"},
    {u"Adresse e-mail", "other_email"}, {u"Adresse de messagerie", "other_email"},
    {u"E-Mail-Adresse", "other_email"}, {u"Correo electrónico", "other_email"},
    {u"Correo", "other_email"}, {u"Indirizzo e-mail", "other_email"}, {u"Posta elettronica", "other_email"},
    {u"Endereço de e-mail", "other_email"}, {u"E-mailadres", "other_email"},
    {u"Home Email", "home_email"}, {u"Work Email", "work_email"}, {u"Other Email", "other_email"},
    // Addresses: parts without a place are an other address's.
    {u"Address", "other_address"}, {u"Adresse", "other_address"}, {u"Anschrift", "other_address"},
    {u"Dirección", "other_address"}, {u"Indirizzo", "other_address"}, {u"Endereço", "other_address"},
    {u"Morada", "other_address"}, {u"Adres", "other_address"},
    {u"Street", "other_street"}, {u"Address Street", "other_street"}, {u"Rue", "other_street"},
    {u"Straße", "other_street"}, {u"Calle", "other_street"}, {u"Via", "other_street"},
    {u"Rua", "other_street"}, {u"Straat", "other_street"}, {u"Other Street", "other_street"},
    {u"Rue (autre)", "other_street"}, {u"Weitere Straße", "other_street"},
    {u"Address Extended Address", "other_extended_address"},
    {u"City", "other_city"}, {u"Town", "other_city"}, {u"Address City", "other_city"},
    {u"Ville", "other_city"}, {u"Ort", "other_city"}, {u"Stadt", "other_city"}, {u"Ciudad", "other_city"},
    {u"Città", "other_city"}, {u"Cidade", "other_city"}, {u"Plaats", "other_city"},
    {u"Woonplaats", "other_city"}, {u"Other City", "other_city"}, {u"Ville (autre)", "other_city"},
    {u"Weiterer Ort", "other_city"},
    {u"State", "other_region"}, {u"Region", "other_region"}, {u"Province", "other_region"},
    {u"Address Region", "other_region"}, {u"Bundesland", "other_region"}, {u"Provincia", "other_region"},
    {u"Estado", "other_region"}, {u"Provincie", "other_region"}, {u"Other State", "other_region"},
    {u"Dép/Région (autre)", "other_region"}, {u"Weitere Region", "other_region"},
    {u"Zip", "other_postal_code"}, {u"Zip Code", "other_postal_code"}, {u"Postal Code", "other_postal_code"},
    {u"Postcode", "other_postal_code"}, {u"Address Postal Code", "other_postal_code"},
    {u"Code postal", "other_postal_code"}, {u"Postleitzahl", "other_postal_code"},
    {u"PLZ", "other_postal_code"}, {u"Código postal", "other_postal_code"}, {u"CAP", "other_postal_code"},
    {u"CEP", "other_postal_code"}, {u"Other Postal Code", "other_postal_code"},
    {u"Code postal (autre)", "other_postal_code"}, {u"Weitere Postleitzahl", "other_postal_code"},
    {u"Country", "other_country"}, {u"Address Country", "other_country"}, {u"Pays", "other_country"},
    {u"Land", "other_country"}, {u"País", "other_country"}, {u"Paese", "other_country"},
    {u"Nazione", "other_country"}, {u"Other Country", "other_country"},
    {u"Other Country/Region", "other_country"}, {u"Pays/Région (autre)", "other_country"},
    {u"Weiteres/r Land/Region", "other_country"},
    {u"Other Address", "other_address"},
    {u"Home Address", "home_address"}, {u"Home Street", "home_street"}, {u"Home City", "home_city"},
    {u"Home State", "home_region"}, {u"Home Postal Code", "home_postal_code"},
    {u"Home ZipCode", "home_postal_code"}, {u"Home Country", "home_country"},
    {u"Home Country/Region", "home_country"},
    {u"Rue (domicile)", "home_street"}, {u"Ville (domicile)", "home_city"},
    {u"Dép/Région (domicile)", "home_region"}, {u"Code postal (domicile)", "home_postal_code"},
    {u"Pays/Région (domicile)", "home_country"},
    {u"Straße privat", "home_street"}, {u"Ort privat", "home_city"}, {u"Region privat", "home_region"},
    {u"Bundesland/Kanton privat", "home_region"}, {u"Postleitzahl privat", "home_postal_code"},
    {u"Land/Region privat", "home_country"},
    {u"Work Address", "work_address"}, {u"Business Address", "work_address"},
    {u"Business Street", "work_street"}, {u"Business City", "work_city"}, {u"Work City", "work_city"},
    {u"Business State", "work_region"}, {u"Work State", "work_region"},
    {u"Business Postal Code", "work_postal_code"}, {u"Work ZipCode", "work_postal_code"},
    {u"Business Country", "work_country"}, {u"Business Country/Region", "work_country"},
    {u"Work Country", "work_country"},
    {u"Rue (bureau)", "work_street"}, {u"Ville (bureau)", "work_city"},
    {u"Dép/Région (bureau)", "work_region"}, {u"Code postal (bureau)", "work_postal_code"},
    {u"Pays/Région (bureau)", "work_country"},
    {u"Straße geschäftlich", "work_street"}, {u"Geschäftlich Straße", "work_street"},
    {u"Ort geschäftlich", "work_city"}, {u"Geschäftlich Ort", "work_city"},
    {u"Region geschäftlich", "work_region"}, {u"Geschäftlich Region", "work_region"},
    {u"Postleitzahl geschäftlich", "work_postal_code"}, {u"Geschäftlich Postleitzahl", "work_postal_code"},
    {u"Land/Region geschäftlich", "work_country"}, {u"Geschäftlich Land/Region", "work_country"},
    // Dates.
    {u"Birthday", "birthday"}, {u"Date of Birth", "birthday"}, {u"Birth Date", "birthday"},
    {u"DOB", "birthday"}, {u"Anniversaire", "birthday"}, {u"Date de naissance", "birthday"},
    {u"Geburtstag", "birthday"}, {u"Geburtsdatum", "birthday"}, {u"Cumpleaños", "birthday"},
    {u"Fecha de nacimiento", "birthday"}, {u"Compleanno", "birthday"}, {u"Data di nascita", "birthday"},
    {u"Data de nascimento", "birthday"}, {u"Verjaardag", "birthday"}, {u"Geboortedatum", "birthday"},
    {u"Aniversário", "birthday", "anniversary"},  // a birthday in Brazil, an anniversary in Portugal
    {u"Anniversary", "anniversary"}, {u"Anniversaire de mariage", "anniversary"},
    {u"Jahrestag", "anniversary"}, {u"Aniversario", "anniversary"}, {u"Anniversario", "anniversary"},
    {u"Jubileum", "anniversary"},
    // The rest.
    {u"Website", "website"}, {u"Web site", "website"}, {u"Web Page", "website"}, {u"Website Value", "website"},
    {u"URL", "website"}, {u"Site web", "website"}, {u"Page Web", "website"}, {u"Webseite", "website"},
    {u"Homepage", "website"}, {u"Sitio web", "website"}, {u"Página web", "website"},
    {u"Sito web", "website"}, {u"Site", "website"},
    {u"Notes", "note"}, {u"Note", "note"}, {u"Comments", "note"}, {u"Notizen", "note"},
    {u"Notiz", "note"}, {u"Bemerkungen", "note"}, {u"Notas", "note"}, {u"Observaciones", "note"},
    {u"Observações", "note"}, {u"Notities", "note"}, {u"Opmerkingen", "note"},
    {u"Categories", "categories"}, {u"Category", "categories"}, {u"Catégories", "categories"},
    {u"Kategorien", "categories"}, {u"Categorías", "categories"}, {u"Categorie", "categories"},
    {u"Categorias", "categories"}, {u"Categorieën", "categories"},
    // Google's columns that name a type, a group, or the parts again.
    Left(u"Phone Label", kTypeColumn), Left(u"Phone Type", kTypeColumn),
    Left(u"E-mail Label", kTypeColumn), Left(u"E-mail Type", kTypeColumn),
    Left(u"Address Label", kTypeColumn), Left(u"Address Type", kTypeColumn),
    Left(u"Website Label", kTypeColumn), Left(u"Website Type", kTypeColumn),
    Left(u"Organization Type", kTypeColumn), Left(u"Relation Label", kTypeColumn),
    Left(u"Relation Type", kTypeColumn), Left(u"Event Label", kTypeColumn), Left(u"Event Type", kTypeColumn),
    Left(u"Address Formatted", kWritten), Left(u"Labels", kGroups), Left(u"Group Membership", kGroups),
    Left(u"Photo", kPhoto),
    // Thunderbird's birthday in three columns, its second street lines
    // and Outlook's.
    Left(u"Birth Year", kBirthdayPart), Left(u"Birth Month", kBirthdayPart), Left(u"Birth Day", kBirthdayPart),
    Left(u"Home Address 2", kMoreStreet), Left(u"Work Address 2", kMoreStreet),
    Left(u"Home Street 2", kMoreStreet), Left(u"Home Street 3", kMoreStreet),
    Left(u"Business Street 2", kMoreStreet), Left(u"Business Street 3", kMoreStreet),
    Left(u"Other Street 2", kMoreStreet), Left(u"Other Street 3", kMoreStreet),
    Left(u"Rue (domicile) 2", kMoreStreet), Left(u"Rue (domicile) 3", kMoreStreet),
    Left(u"Rue (bureau) 2", kMoreStreet), Left(u"Rue (bureau) 3", kMoreStreet),
    Left(u"Rue (autre) 2", kMoreStreet), Left(u"Rue (autre) 3", kMoreStreet),
    Left(u"Straße privat 2", kMoreStreet), Left(u"Straße privat 3", kMoreStreet),
    Left(u"Straße geschäftlich 2", kMoreStreet), Left(u"Straße geschäftlich 3", kMoreStreet),
    Left(u"Weitere Straße 2", kMoreStreet), Left(u"Weitere Straße 3", kMoreStreet),
};

// Any ASCII digit counts, even inside a word such as "a2"; it decides whether a table name is
// compared with the header's digits kept.
bool HasDigit(std::u16string_view text) {
  return std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// Headers longer than this name no field: not folded, however long.
constexpr size_t kLongestName = 200;

// One table name prepared for comparison. Spaced keeps the word breaks and Joined drops them;
// Numbers says whether the header's key with digits kept ("home street 2") or the one without them
// ("home street") is compared.
struct TKeyedName {
  std::u16string Spaced;  // "birth day"
  std::u16string Joined;  // "birthday"
  bool Numbers;
  const TName* Name;
};

// Only U+0020 is removed, the one separator that HeaderKey puts between words.
std::u16string WithoutSpaces(std::u16string key) {
  std::erase(key, u' ');
  return key;
}

// The table's names in the loose form, made once for a header row.
class THeaderNames {
 public:
  // Folds every table name once, so that a whole header row is matched against prepared keys
  // rather than refolding the table for each header.
  THeaderNames() {
    FNames.reserve(std::size(kNames));
    for (const TName& name : kNames) {
      // Folded with numbers kept first, to see whether the name holds a digit at all; "Home Street
      // 2" keeps "home street 2", so it matches only that street line and not "Home Street 3".
      std::u16string key = HeaderKey(name.Name, true);
      const bool numbers = HasDigit(key);
      if (!numbers) key = HeaderKey(name.Name);
      std::u16string joined = WithoutSpaces(key);
      FNames.push_back({std::move(key), std::move(joined), numbers, &name});
    }
  }

  // Two passes over the prepared names: the first decides whether any name matches word for word,
  // the second collects, in that mode, every matching name's fields, distinct and in table order.
  THeaderMatch Match(std::u16string_view header) const {
    THeaderMatch match;
    // Measured in UTF-16 units; a longer header is None without being folded.
    if (header.size() > kLongestName) return match;
    const std::u16string key = HeaderKey(header);
    const std::u16string keyNumbers = HeaderKey(header, true);
    // A header with no word but all-digit ones (a bare "2024") has an empty key and matches
    // nothing, even though its numbered key is not empty.
    if (key.empty()) return match;
    const std::u16string joined = WithoutSpaces(key);
    const std::u16string joinedNumbers = WithoutSpaces(keyNumbers);
    // Words as written first ("Birth Day" is not "Birthday"); only when
    // none is, the words run together ("E-mail" is "Email").
    const bool spaced = std::any_of(FNames.begin(), FNames.end(), [&](const TKeyedName& name) {
      // A numbered name is compared with the numbers-kept key and any other with the
      // numbers-dropped one, so "Phone 1 - Value" still finds "Phone Value".
      return name.Spaced == (name.Numbers ? keyNumbers : key);
    });
    // Distinct fields in the order their names first match; only the first two are reported.
    std::vector<const TCatalogueField*> fields;
    const auto add = [&](std::string_view id) {
      // An id the catalogue lacks is skipped, so such a name adds nothing.
      const TCatalogueField* field = FindFieldById(id);
      if (field && std::find(fields.begin(), fields.end(), field) == fields.end()) fields.push_back(field);
    };
    // Example "Home Street 2": the plain "Home Street" name matches its numberless key and adds
    // home_street, then the numbered left name matches and Left wins. "Home Street 4", which has
    // no numbered name, stays Home Street.
    for (const TKeyedName& name : FNames) {
      const bool same = spaced ? name.Spaced == (name.Numbers ? keyNumbers : key)
                               : name.Joined == (name.Numbers ? joinedNumbers : joined);
      if (!same) continue;
      if (!name.Name->Reason.empty()) {
        match.Kind = THeaderMatchKind::Left;
        match.Reason = name.Name->Reason;
        return match;
      }
      add(name.Name->Id);
      // Other is tried after Id, so "Title" gives name_prefix first and job_title second, and
      // "Aniversário" gives birthday then anniversary.
      if (!name.Name->Other.empty()) add(name.Name->Other);
    }
    // "Fax", naming home_fax and work_fax, becomes Both with Field home_fax and Other work_fax;
    // when no field is found, Kind stays None.
    if (fields.size() == 1) {
      match.Kind = THeaderMatchKind::Field;
      match.Field = fields[0];
    } else if (fields.size() > 1) {
      match.Kind = THeaderMatchKind::Both;
      match.Field = fields[0];
      match.Other = fields[1];
    }
    return match;
  }

 private:
  std::vector<TKeyedName> FNames;
};

// std::to_string gives ASCII digits (and a minus sign for a negative), so each char widens
// unchanged to char16_t.
std::u16string Decimal(int64_t n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

// The column as the lines name it, such as column 4 "Mobile"; the header passes through
// EscapedItemText before it is quoted.
std::u16string ColumnText(int32_t column, std::u16string_view header) {
  return u"column " + Decimal(column) + u" \"" + EscapedItemText(header) + u"\"";
}

// ASCII digits only, and non-empty: an empty word or an empty column text is not a number.
bool AllDigits(std::u16string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// Spaces, tabs, no-break spaces and line breaks; other Unicode spaces count as text. Empty text is
// blank too.
bool AllBlank(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\u00A0' || c == u'\r' || c == u'\n'; });
}

// The pair of `taken` whose field this one cannot be paired beside.
const TCatalogueField* TakenField(const TFieldPairs& taken, const TCatalogueField& field) {
  // List items are never blocked: a second mobile column still pairs beside one that is already
  // taken.
  if (!field.SingleValued()) return nullptr;
  for (int32_t i = 0; i < taken.Count(); ++i) {
    const TFieldPair& pair = taken[i];
    const TCatalogueField* paired = pair.Free() ? nullptr : pair.Catalogued;
    // Catalogued is the cached lookup; a pair holding none is looked up again by its label.
    if (!paired) paired = pair.Free() ? nullptr : FindFieldByLabel(pair.Field);
    // Either the same field already paired or another field of its slot: with Company taken, an
    // Organization header is reported as filling the same value.
    if (paired && (paired == &field || FieldsConflict(*paired, field))) return paired;
  }
  return nullptr;
}

// A column whose header matched exactly one field not yet taken; it is kept until the clashes
// between candidates are known.
struct TCandidate {
  int32_t Column;
  std::u16string Header;
  const TCatalogueField* Field;
};

// The loose names, numbers kept, that the type column of a numbered
// header would have: "Phone 1 - Value" gives "phone 1 label" and "phone 1
// type". None for a header without a number.
std::vector<std::u16string> TypeColumnKeys(std::u16string_view header) {
  // Numbers are kept so that the header's own number survives: "Phone 1 - Value" folds to "phone 1
  // value".
  const std::u16string key = HeaderKey(header, true);
  size_t end = 0;
  bool numbered = false;
  // Scans word by word for the first all-digit word; the prefix runs through it, so "Address 2 -
  // City" gives "address 2 label" and "address 2 type".
  for (size_t start = 0; start < key.size(); start = end + 1) {
    end = key.find(u' ', start);
    if (end == std::u16string::npos) end = key.size();
    if (AllDigits(std::u16string_view(key).substr(start, end - start))) {
      numbered = true;
      break;
    }
  }
  // A header without a number has no type column: "Mobile Phone" is typed by none.
  if (!numbered) return {};
  const std::u16string prefix = key.substr(0, end);
  return {prefix + u" label", prefix + u" type"};
}

// Phones', e-mails' and addresses' type columns: the other type columns
// (a website's, a relation's) have no field to type.
bool TypesAnItem(std::u16string_view typeKey) {
  // The trailing blank demands a whole first word: "phone 1 type" types an item, while "relation 1
  // type" or "website 1 type" does not. Both folded spellings of e-mail are accepted.
  for (const std::u16string_view item : {u"phone ", u"e mail ", u"email ", u"address "}) {
    if (typeKey.starts_with(item)) return true;
  }
  return false;
}

}  // namespace

// Joins the folded words with single blanks; with numbers false, all-digit words are dropped, so
// "Home Street 2" gives "home street", and with numbers true it gives "home street 2".
std::u16string HeaderKey(std::u16string_view header, bool numbers) {
  std::u16string key;
  for (const std::u16string& word : FoldedWords(header)) {
    // A word such as "2a" is not all digits and stays either way.
    if (!numbers && AllDigits(word)) continue;
    if (!key.empty()) key += u' ';
    key += word;
  }
  return key;
}

// Builds the whole prepared table on each call; AutoPair builds it once and matches every header
// with it.
THeaderMatch MatchHeader(std::u16string_view header) { return THeaderNames().Match(header); }

// Column lines are kept in a map by column and may be overwritten later: a clash line, a Paired
// line or a type column's Paired line replaces whatever was written first, so each column yields
// at most one line.
TAutoPairing AutoPair(const TCellGrid& grid, const TFieldPairs& taken) {
  TAutoPairing out;
  const int32_t headerRow = taken.HeaderRow();
  // Rows index the grid directly: with header row 1 the grid needs at least two rows, or else
  // nothing is paired and no line is written.
  if (grid.RowCount() <= headerRow) return out;
  std::vector<int32_t> takenColumns;
  for (int32_t i = 0; i < taken.Count(); ++i) {
    const std::u16string& column = taken[i].Column;
    // Columns are decimal text; fewer than nine digits keeps std::stoi within int range (at most
    // 99999999). Longer or non-digit text is not treated as taken.
    if (!taken[i].Free() && AllDigits(column) && column.size() < 9) {
      takenColumns.push_back(std::stoi(std::string(column.begin(), column.end())));
    }
  }
  const THeaderNames names;
  // Each line at its column, so that they read in column order.
  std::map<int32_t, std::u16string> lines;
  std::vector<TCandidate> candidates;
  // The free type columns, by their loose name with numbers.
  std::map<std::u16string, int32_t> typeColumns;
  // Columns count from 1, as the pairs' column texts name them; column 0 is not read.
  for (int32_t c = 1; c < grid.ColCount(); ++c) {
    const std::u16string_view header = grid.Cells(c, headerRow);
    // A blank header gets no line at all, like a column that is already paired.
    if (header.empty() || AllBlank(header)) continue;
    if (std::find(takenColumns.begin(), takenColumns.end(), c) != takenColumns.end()) continue;
    const THeaderMatch match = names.Match(header);
    const std::u16string left = u"Left " + ColumnText(c, header) + u": ";
    switch (match.Kind) {
      case THeaderMatchKind::None: lines[c] = left + u"matches no field"; break;
      case THeaderMatchKind::Left:
        lines[c] = left + std::u16string(match.Reason);
        // Keyed with numbers kept ("phone 1 type") so that TypeColumnKeys finds it; emplace keeps
        // the first column when two headers give one key. Its Left line stays unless a candidate
        // uses it.
        if (match.Reason == kTypeColumn) typeColumns.emplace(HeaderKey(header, true), c);
        break;
      case THeaderMatchKind::Both:
        lines[c] = left + u"matches both " + std::u16string(match.Field->Label) + u" and " +
                   std::u16string(match.Other->Label);
        break;
      case THeaderMatchKind::Field:
        // Checked against the user's pairs only; clashes among this sheet's own candidates are
        // found below.
        if (const TCatalogueField* paired = TakenField(taken, *match.Field)) {
          lines[c] = left + std::u16string(match.Field->Label) +
                     (paired == match.Field ? u" is already paired"
                                            : u" fills the same value as " + std::u16string(paired->Label) +
                                                  u", which is already paired");
        } else {
          candidates.push_back({c, std::u16string(header), match.Field});
        }
        break;
    }
  }
  // Two columns for one single value: neither is chosen.
  std::vector<bool> clashing(candidates.size(), false);
  // Equal slots group single-valued candidates, so "Company" in column 3 and "Organization" in
  // column 7 both give Organization: neither is paired, and one line at column 3 reads Left column
  // 3 "Company" and column 7 "Organization": both match Organization.
  for (size_t i = 0; i < candidates.size(); ++i) {
    // A candidate already grouped is skipped, since equal slots make each group whole the first
    // time it is built.
    if (clashing[i] || !candidates[i].Field->SingleValued()) continue;
    std::vector<size_t> group = {i};
    for (size_t j = i + 1; j < candidates.size(); ++j) {
      if (candidates[j].Field->Slot == candidates[i].Field->Slot) group.push_back(j);
    }
    if (group.size() == 1) continue;
    std::u16string line = u"Left ";
    std::vector<std::u16string> labels;
    for (size_t k = 0; k < group.size(); ++k) {
      clashing[group[k]] = true;
      // Separators: ", " between names and " and " before the last, so three give "a, b and c".
      if (k > 0) line += k + 1 == group.size() ? u" and " : u", ";
      line += ColumnText(candidates[group[k]].Column, candidates[group[k]].Header);
      const std::u16string label(candidates[group[k]].Field->Label);
      // Distinct labels only: two columns that match one field name it once.
      if (std::find(labels.begin(), labels.end(), label) == labels.end()) labels.push_back(label);
    }
    line += group.size() == 2 ? u": both " : u": all ";
    if (labels.size() == 1) {
      line += u"match " + labels[0];
    } else {
      // Different fields of one slot: "Street" and "Address" give Other Street and Other Address,
      // which both fill the other address's street, so the line ends "both fill one value (Other
      // Street, Other Address)".
      line += u"fill one value (";
      for (size_t k = 0; k < labels.size(); ++k) line += (k ? u", " : u"") + labels[k];
      line += u")";
    }
    // Only the group's first column gets a line, and that line names the whole group; the other
    // columns of the group get none of their own.
    lines[candidates[i].Column] = line;
  }
  // Which columns each type column types, for its line.
  std::map<int32_t, std::vector<std::u16string>> typed;
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (clashing[i]) continue;
    TAutoPair pair{candidates[i].Column, candidates[i].Field};
    // Only phones, e-mails and address parts look for a type column; the label key is tried before
    // the type key, and the first one present wins.
    if (TakesTypeColumn(*pair.Field)) {
      for (const std::u16string& key : TypeColumnKeys(candidates[i].Header)) {
        const auto it = typeColumns.find(key);
        // A type column whose key does not begin with an item word is not used and keeps its Left
        // line.
        if (it == typeColumns.end() || !TypesAnItem(key)) continue;
        pair.TypeColumn = it->second;
        // One type column may type several candidates: "Address 1 - Type" serves both "Address 1 -
        // Street" and "Address 1 - City".
        typed[it->second].push_back(Decimal(pair.Column));
        break;
      }
    }
    // Pairs follow column order, the order in which the candidates were found.
    out.Pairs.push_back(pair);
    lines[candidates[i].Column] = u"Paired " + ColumnText(candidates[i].Column, candidates[i].Header) +
                                  u" with " + std::u16string(candidates[i].Field->Label) +
                                  (pair.TypeColumn ? u", typed by column " + Decimal(pair.TypeColumn) : u"");
  }
  // Replaces the type column's Left line: with columns 5 and 6 typed by column 9, it reads Paired
  // column 9 "..." as the type of columns 5 and 6.
  for (const auto& [column, values] : typed) {
    std::u16string of;
    for (size_t k = 0; k < values.size(); ++k) of += (k == 0 ? u"" : k + 1 == values.size() ? u" and " : u", ") + values[k];
    lines[column] = u"Paired " + ColumnText(column, grid.Cells(column, headerRow)) + u" as the type of column" +
                    (values.size() == 1 ? u" " : u"s ") + of;
  }
  // std::map iterates by column, so the lines read left to right whatever order they were written
  // in.
  for (auto& [column, line] : lines) out.Lines.push_back(std::move(line));
  return out;
}

}  // namespace tabulon
