/*
 * Builds Outlook's contact CSV: the header record with its byte-order mark, then one record per
 * contact. Each record is a fixed array of UTF-16 strings indexed by TColumn, whose order must
 * match kHeaders. The contact's name and job fields are set directly; addresses, phones and
 * e-mails then fill the first free column of their kind, so earlier items in the contact's lists
 * win over later ones. AppendField writes every column, quoted, as UTF-8.
 */
#include "app/OutlookCsv.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>

#include "platform/LineBreaks.h"
#include "platform/TextEncoding.h"
#include "vcard/Contact.h"

namespace tabulon {
namespace {

// Outlook's columns, in the order of kHeaders.
enum TColumn : uint8_t {
  cTitle, cFirstName, cMiddleName, cLastName, cSuffix, cCompany, cDepartment, cJobTitle,
  cBusinessStreet, cBusinessStreet2, cBusinessStreet3, cBusinessCity, cBusinessState,
  cBusinessPostalCode, cBusinessCountry,
  cHomeStreet, cHomeStreet2, cHomeStreet3, cHomeCity, cHomeState, cHomePostalCode, cHomeCountry,
  cOtherStreet, cOtherStreet2, cOtherStreet3, cOtherCity, cOtherState, cOtherPostalCode,
  cOtherCountry,
  cAssistantPhone, cBusinessFax, cBusinessPhone, cBusinessPhone2, cCallback, cCarPhone,
  cCompanyMainPhone, cHomeFax, cHomePhone, cHomePhone2, cIsdn, cMobilePhone, cOtherFax,
  cOtherPhone, cPager, cPrimaryPhone, cRadioPhone, cTtyPhone, cTelex,
  cAccount, cAnniversary, cAssistantName, cBillingInformation, cBirthday, cBusinessPOBox,
  cCategories, cChildren, cDirectoryServer,
  cEmail, cEmailType, cEmailDisplayName, cEmail2, cEmail2Type, cEmail2DisplayName,
  cEmail3, cEmail3Type, cEmail3DisplayName,
  cGender, cGovernmentId, cHobby, cHomePOBox, cInitials, cInternetFreeBusy, cKeywords, cLanguage,
  cLocation, cManagerName, cMileage, cNotes, cOfficeLocation, cOrganizationalId, cOtherPOBox,
  cPriority, cPrivate, cProfession, cReferredBy, cSensitivity, cSpouse, cUser1, cUser2, cUser3,
  cUser4, cWebPage,
  cColumnCount
};

// cColumnCount sizes both this array and TRecord, so a column added to TColumn needs its header at
// the same place here; a shorter list still compiles, leaving empty headers at the end.
constexpr std::array<std::string_view, cColumnCount> kHeaders = {
    "Title", "First Name", "Middle Name", "Last Name", "Suffix", "Company", "Department",
    "Job Title",
    "Business Street", "Business Street 2", "Business Street 3", "Business City",
    "Business State", "Business Postal Code", "Business Country/Region",
    "Home Street", "Home Street 2", "Home Street 3", "Home City", "Home State",
    "Home Postal Code", "Home Country/Region",
    "Other Street", "Other Street 2", "Other Street 3", "Other City", "Other State",
    "Other Postal Code", "Other Country/Region",
    "Assistant's Phone", "Business Fax", "Business Phone", "Business Phone 2", "Callback",
    "Car Phone", "Company Main Phone", "Home Fax", "Home Phone", "Home Phone 2", "ISDN",
    "Mobile Phone", "Other Fax", "Other Phone", "Pager", "Primary Phone", "Radio Phone",
    "TTY/TDD Phone", "Telex",
    "Account", "Anniversary", "Assistant's Name", "Billing Information", "Birthday",
    "Business Address PO Box", "Categories", "Children", "Directory Server",
    "E-mail Address", "E-mail Type", "E-mail Display Name", "E-mail 2 Address",
    "E-mail 2 Type", "E-mail 2 Display Name", "E-mail 3 Address", "E-mail 3 Type",
    "E-mail 3 Display Name",
    "Gender", "Government ID Number", "Hobby", "Home Address PO Box", "Initials",
    "Internet Free Busy", "Keywords", "Language", "Location", "Manager's Name", "Mileage",
    "Notes", "Office Location", "Organizational ID Number", "Other Address PO Box", "Priority",
    "Private", "Profession", "Referred By", "Sensitivity", "Spouse", "User 1", "User 2",
    "User 3", "User 4", "Web Page",
};

using TRecord = std::array<std::u16string, cColumnCount>;

// Puts `value` in the first of `columns` still empty; false when none is.
bool PutFirstFree(TRecord& record, std::initializer_list<TColumn> columns, std::u16string_view value) {
  // Columns are tried in the order given, and a value goes only in an empty one, so nothing
  // already placed is overwritten. An empty value still counts as put, and leaves the column free
  // for the next item.
  for (TColumn column : columns) {
    if (!record[column].empty()) continue;
    record[column] = value;
    return true;
  }
  return false;
}

// Outlook's English export writes dates month first, 6/15/1970; it keeps
// only whole dates, so one without a year is left out.
std::u16string OutlookDate(const TvDate& date) {
  // No zero padding: month 6, day 15, year 1970 gives "6/15/1970".
  if (date.Empty() || !date.HasYear()) return {};
  return FromUtf8(std::to_string(date.Month) + '/' + std::to_string(date.Day) + '/' +
                  std::to_string(date.Year));
}

// A phone goes where Outlook files a phone of its kind and place.
void PutPhone(TRecord& record, const TvPhone& phone) {
  const TvPhoneTypes kinds = phone.PhoneType();
  // Where it rings, when the sheet said so (a mobile or "other" phone
  // says nothing of it).
  const std::optional<TvFieldType> place =
      phone.FieldTypeWritten() && phone.FieldType() != ftOther ? std::optional(phone.FieldType())
                                                               : std::nullopt;
  const std::u16string& number = phone.PhoneNumber();
  bool put = false;
  // Fax is tested first, so a phone that is both fax and cell lands in a fax column.
  if (kinds.Contains(ptFax)) {
    // A fax goes by place: work to Business Fax, home to Home Fax, any other place or none to
    // Other Fax.
    put = PutFirstFree(record, {place == ftWork ? cBusinessFax : place == ftHome ? cHomeFax : cOtherFax},
                       number);
  } else if (kinds.Contains(ptCell)) {
    put = PutFirstFree(record, {cMobilePhone}, number);
  } else if (kinds.Contains(ptPager)) {
    put = PutFirstFree(record, {cPager}, number);
  } else if (kinds.Contains(ptTextPhone)) {
    put = PutFirstFree(record, {cTtyPhone}, number);
  } else if (place == ftWork) {
    put = PutFirstFree(record, {cBusinessPhone, cBusinessPhone2}, number);
  } else if (place == ftHome) {
    put = PutFirstFree(record, {cHomePhone, cHomePhone2}, number);
  }
  // Any other phone, or one whose columns are taken, is Outlook's "other".
  if (!put) PutFirstFree(record, {cOtherPhone}, number);
}

void PutAddress(TRecord& record, const TvAddress& address) {
  struct TColumns {
    TColumn Street, Street2, City, State, PostalCode, Country, POBox;
  };
  static constexpr TColumns kHome{cHomeStreet, cHomeStreet2, cHomeCity, cHomeState,
                                  cHomePostalCode, cHomeCountry, cHomePOBox};
  static constexpr TColumns kWork{cBusinessStreet, cBusinessStreet2, cBusinessCity,
                                  cBusinessState, cBusinessPostalCode, cBusinessCountry,
                                  cBusinessPOBox};
  static constexpr TColumns kOther{cOtherStreet, cOtherStreet2, cOtherCity, cOtherState,
                                   cOtherPostalCode, cOtherCountry, cOtherPOBox};
  // Home and work addresses get their own columns; any other type takes the Other ones.
  const TColumns& c = address.AddressType() == ftHome   ? kHome
                      : address.AddressType() == ftWork ? kWork
                                                        : kOther;
  // The first address of each kind: a second has no columns of its own.
  for (TColumn column : {c.Street, c.Street2, c.City, c.State, c.PostalCode, c.Country, c.POBox})
    if (!record[column].empty()) return;
  // The number goes in Street 2; Street 3 is not filled here.
  record[c.Street] = address.Street();
  record[c.Street2] = address.Number();
  record[c.City] = address.City();
  record[c.State] = address.Region();
  record[c.PostalCode] = address.PostCode();
  record[c.Country] = address.Country();
  record[c.POBox] = address.POBox();
}

// The note's lines, a line break between each two.
std::u16string NoteText(const TStringList& lines) {
  // An empty list gives an empty note; lines are joined with LF here and AppendField writes each
  // break as CR LF.
  std::u16string text;
  for (size_t i = 0; i < lines.Lines().size(); ++i) {
    if (i > 0) text += u'\n';
    text += lines.Lines()[i];
  }
  return text;
}

// A field between double quotes, its double quotes doubled (RFC 4180),
// each line break inside it written as Outlook writes one, CR LF.
void AppendField(std::string& out, std::u16string_view text) {
  // Most fields are empty or plain: written without a copy (a file of
  // 65,535 contacts holds six million of them).
  if (text.find_first_of(u"\"\r\n") == std::u16string_view::npos) {
    out += '"';
    AppendUtf8(out, text);
    out += '"';
    return;
  }
  // Line breaks are replaced first, so the quote positions below are found in the text as it is
  // written.
  const std::u16string value = ReplaceLineBreaks(text, u"\r\n");
  const std::u16string_view rest = value;
  out += '"';
  // run is the start of the text not yet written; each quote is written with the text before it
  // and then once more, so a"b becomes "a""b".
  size_t run = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != u'"') continue;
    AppendUtf8(out, rest.substr(run, i + 1 - run));
    out += '"';
    run = i + 1;
  }
  AppendUtf8(out, rest.substr(run));
  out += '"';
}

}  // namespace

std::span<const std::string_view> OutlookCsvHeaders() { return kHeaders; }

void AppendOutlookCsvHeader(std::string& out) {
  // The three bytes of the UTF-8 byte-order mark; they must come before the first header.
  out += "\xEF\xBB\xBF";
  for (size_t i = 0; i < kHeaders.size(); ++i) {
    if (i > 0) out += ',';
    // Headers take the same quoting as values, so every header is quoted too.
    AppendField(out, FromUtf8(kHeaders[i]));
  }
  out += "\r\n";
}

void AppendOutlookCsvRecord(const TvContact& contact, std::string& out) {
  // Every column starts empty; PutAddress, PutPhone and the e-mail loop rely on this to find free
  // columns.
  TRecord record;
  record[cTitle] = contact.NamePrefix();
  record[cFirstName] = contact.FirstName();
  record[cMiddleName] = contact.MiddleName();
  record[cLastName] = contact.LastName();
  record[cSuffix] = contact.NameSuffix();
  record[cCompany] = contact.Company();
  record[cDepartment] = contact.Department();
  record[cJobTitle] = contact.JobTitle();
  record[cProfession] = contact.Profession();
  // Addresses and phones are placed in the contact's own order, so the first of each kind gets its
  // columns.
  for (const TvAddress& address : contact.Addresses()) PutAddress(record, address);
  for (const TvPhone& phone : contact.PhoneNumbers()) PutPhone(record, phone);
  static constexpr std::pair<TColumn, TColumn> kEmails[] = {
      {cEmail, cEmailType}, {cEmail2, cEmail2Type}, {cEmail3, cEmail3Type}};
  size_t email = 0;
  for (const TvEmail& item : contact.Emails()) {
    // An empty address uses no slot; at most three are kept, so five addresses fill E-mail, E-mail
    // 2 and E-mail 3 and the last two are dropped.
    if (item.EmailAddress().empty()) continue;
    if (email == std::size(kEmails)) break;
    record[kEmails[email].first] = item.EmailAddress();
    // What Outlook writes of an Internet address.
    record[kEmails[email].second] = u"SMTP";
    ++email;
  }
  record[cBirthday] = OutlookDate(contact.BirthDate());
  record[cAnniversary] = OutlookDate(contact.Anniversary());
  // Categories are joined by semicolons, e.g. "Work;Family".
  std::u16string categories;
  for (const std::u16string& category : contact.Categories().Lines()) {
    if (!categories.empty()) categories += u';';
    categories += category;
  }
  record[cCategories] = std::move(categories);
  record[cNotes] = NoteText(contact.Note());
  record[cWebPage] = contact.WebsiteURL();
  // The contact's website URL comes first; the Websites list is used only when that is empty, and
  // then gives its first non-empty URL.
  for (const TvWebsite& website : contact.Websites()) {
    if (!record[cWebPage].empty()) break;
    record[cWebPage] = website.URL();
  }
  // Every column is written, empty ones as "", so each record has exactly cColumnCount fields in
  // header order.
  for (size_t i = 0; i < record.size(); ++i) {
    if (i > 0) out += ',';
    AppendField(out, record[i]);
  }
  out += "\r\n";
}

}  // namespace tabulon
