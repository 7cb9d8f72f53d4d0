/*
 * Implements copying a contact, storing a birthday either as a TDateTime or as a month and day
 * without a year, and moving the photo between the image and its base64 text.
 */
#include "vcard/Contact.h"

#include "platform/TextEncoding.h"
#include "vcard/Base64.h"

namespace tabulon {

TvContact::TvContact(TvContactsCollection* collection) : FCollection(collection) {}

void TvContact::Assign(const TPersistent& source) {
  const auto* contact = dynamic_cast<const TvContact*>(&source);
  // A source that is not a TvContact, or is this contact, changes nothing; FCollection is never
  // copied, so a copy stays in the collection that created it.
  if (contact == nullptr || contact == this) return;
  FID = contact->FID;
  FFirstName = contact->FFirstName;
  FLastName = contact->FLastName;
  FMiddleName = contact->FMiddleName;
  FNamePrefix = contact->FNamePrefix;
  FNameSuffix = contact->FNameSuffix;
  FFullName = contact->FFullName;
  FNickName = contact->FNickName;
  FCompany = contact->FCompany;
  FJobTitle = contact->FJobTitle;
  FDepartment = contact->FDepartment;
  FBirthDay = contact->FBirthDay;
  FBirthMonthDay = contact->FBirthMonthDay;
  FAnniversary = contact->FAnniversary;
  FProfession = contact->FProfession;
  FWebsiteURL = contact->FWebsiteURL;
  FWebsites.Assign(contact->FWebsites);
  FEmails.Assign(contact->FEmails);
  FPhoneNumbers.Assign(contact->FPhoneNumbers);
  FAddresses.Assign(contact->FAddresses);
  FvCardVersion = contact->FvCardVersion;
  FCategories.Assign(contact->FCategories);
  FGeoLocation.Assign(contact->FGeoLocation);
  FNote.Assign(contact->FNote);
  FUpdated = contact->FUpdated;
  FSource = contact->FSource;
  FPhoto.Assign(&contact->FPhoto);
  FPhotoURL = contact->FPhotoURL;
  FPhotoEncoding = contact->FPhotoEncoding;
  FPhotoType = contact->FPhotoType;
  FSortString = contact->FSortString;
  FTimeZone = contact->FTimeZone;
  FProdID = contact->FProdID;
}

bool DateExists(const TvDate& date) {
  if (date.Year < 0 || date.Year > 9999 || date.Month < 1 || date.Month > 12 || date.Day < 1)
    return false;
  // A date without a year is checked against 2000, a leap year, so month 2 day 29 passes; the same
  // day with year 2023 fails because DaysInMonth gives 28.
  return date.Day <= DaysInMonth(date.HasYear() ? date.Year : 2000, date.Month);
}

TvDate TvContact::BirthDate() const {
  DateTimeFields f;
  // A nonzero BirthDay that decodes wins; otherwise the month and day without a year, which is
  // empty when no birthday is set.
  if (FBirthDay != 0 && TryDecodeDateTime(FBirthDay, f)) return TvDate{f.Year, f.Month, f.Day};
  return FBirthMonthDay;
}

void TvContact::SetBirthDate(TvDate value) {
  // Both fields are cleared first, so an empty or impossible date leaves no birthday rather than
  // the previous one.
  FBirthDay = 0;
  FBirthMonthDay = {};
  if (value.Empty()) return;
  if (!DateExists(value)) return;
  if (!value.HasYear()) {
    FBirthMonthDay = value;
    return;
  }
  TDateTime date = 0;
  // If TryEncodeDate refuses the date, BirthDay stays 0.
  if (TryEncodeDate(value.Year, value.Month, value.Day, date)) FBirthDay = date;
}

void TvContact::SetPhoto(const TPicture* value) {
  FPhoto.Assign(value);
  if (value == nullptr) return;
  // Any other image kind leaves PhotoType as it was.
  switch (FPhoto.Kind()) {
    case ikJPEG: FPhotoType = itJPEG; break;
    case ikGIF: FPhotoType = itGIF; break;
    case ikPNG: FPhotoType = itPNG; break;
    default: break;
  }
}

void TvContact::EncodePhoto() {
  if (FPhoto.Empty()) return;
  const std::string encoded = Base64Encode(std::string_view(FPhoto.Bytes()));
  FPhotoStr.assign(encoded.begin(), encoded.end());
}

void TvContact::DecodePhoto() {
  if (FPhotoStr.empty()) {
    FPhoto.Clear();
    return;
  }
  // Base64 text uses only ASCII characters, so narrowing it to Windows-1252 loses nothing before
  // decoding.
  LoadPictureFromStream(FPhoto, Base64Decode(ToWindows1252(FPhotoStr)));
}

}  // namespace tabulon
