/*
 * Implements Assign for each contact item: fields are copied only when the source has the same
 * type, and any other source leaves the target unchanged.
 */
#include "vcard/ContactItems.h"

namespace tabulon {

void TvEmail::Assign(const TPersistent& source) {
  const auto* email = dynamic_cast<const TvEmail*>(&source);
  // Returns early on self-assignment; the Collection pointer is never copied, so an item keeps the
  // collection that created it.
  if (email == nullptr || email == this) return;
  FEmailAddress = email->FEmailAddress;
  FEmailType = email->FEmailType;
  FPreferred = email->FPreferred;
}

void TvPhone::Assign(const TPersistent& source) {
  const auto* phone = dynamic_cast<const TvPhone*>(&source);
  if (phone == nullptr || phone == this) return;
  FPhoneNumber = phone->FPhoneNumber;
  FPhoneType = phone->FPhoneType;
  FPreferred = phone->FPreferred;
  FFieldType = phone->FFieldType;
  FFieldTypeWritten = phone->FFieldTypeWritten;
}

void TvWebsite::Assign(const TPersistent& source) {
  const auto* website = dynamic_cast<const TvWebsite*>(&source);
  if (website == nullptr || website == this) return;
  FURL = website->FURL;
  FURLType = website->FURLType;
}

void TvAddress::Assign(const TPersistent& source) {
  const auto* address = dynamic_cast<const TvAddress*>(&source);
  if (address == nullptr || address == this) return;
  FPOBox = address->FPOBox;
  FNumber = address->FNumber;
  FStreet = address->FStreet;
  FCity = address->FCity;
  FRegion = address->FRegion;
  FPostCode = address->FPostCode;
  FCountry = address->FCountry;
  FAddressType = address->FAddressType;
  // The label is copied through TStringList::Assign, so each address holds its own list of lines.
  FMailingLabel.Assign(address->FMailingLabel);
  FPreferred = address->FPreferred;
}

void TvSocialItem::Assign(const TPersistent& source) {
  const auto* item = dynamic_cast<const TvSocialItem*>(&source);
  if (item == nullptr || item == this) return;
  FURI = item->FURI;
  FUser = item->FUser;
  FService = item->FService;
}

void TvGeoLocation::Assign(const TPersistent& source) {
  const auto* geo = dynamic_cast<const TvGeoLocation*>(&source);
  // A position has no collection, so only its type is checked; assigning it from itself rewrites
  // the same two values.
  if (geo == nullptr) return;
  FLatitude = geo->FLatitude;
  FLongitude = geo->FLongitude;
}

}  // namespace tabulon
