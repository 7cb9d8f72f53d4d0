#include "app/ExportTarget.h"

#include <optional>
#include <string>
#include <utility>
#include <string_view>

#include "app/JpegPhoto.h"
#include "platform/LineBreaks.h"
#include "vcard/Contact.h"

namespace tabulon {
namespace {

// A line break inside a value becomes one blank: old phones end the
// property at it, or show the rest as a contact of its own.
std::u16string OneLine(std::u16string_view text) { return ReplaceLineBreaks(text, u" "); }

bool IsBlank(std::u16string_view text) {
  for (char16_t c : text)
    if (c > u' ') return false;
  return true;
}

// Old phones and car kits show a name and dial a number; the rest of a
// card is at best skipped and at worst stops their import.
void KeepNamesAndPhones(TvContact& contact) {
  const bool named = !IsBlank(contact.FullName()) || !IsBlank(contact.FirstName()) ||
                     !IsBlank(contact.LastName()) || !IsBlank(contact.MiddleName()) ||
                     !IsBlank(contact.NamePrefix()) || !IsBlank(contact.NameSuffix());
  // A contact of a company alone keeps it as the name it is listed by.
  if (!named && !IsBlank(contact.Company())) contact.SetFullName(contact.Company());
  contact.SetFullName(OneLine(contact.FullName()));
  contact.SetFirstName(OneLine(contact.FirstName()));
  contact.SetLastName(OneLine(contact.LastName()));
  contact.SetMiddleName(OneLine(contact.MiddleName()));
  contact.SetNamePrefix(OneLine(contact.NamePrefix()));
  contact.SetNameSuffix(OneLine(contact.NameSuffix()));
  for (TvPhone& phone : contact.PhoneNumbers()) phone.SetPhoneNumber(OneLine(phone.PhoneNumber()));

  contact.SetNickName({});
  contact.SetCompany({});
  contact.SetDepartment({});
  contact.SetJobTitle({});
  contact.SetProfession({});
  contact.SetBirthDate({});
  contact.SetAnniversary({});
  contact.SetWebsiteURL({});
  contact.Websites().Clear();
  contact.Emails().Clear();
  contact.Addresses().Clear();
  contact.Categories().Clear();
  contact.Note().Clear();
  contact.GeoLocation().SetLatitude(0);
  contact.GeoLocation().SetLongitude(0);
  contact.SetSource({});
  contact.SetTimeZone({});
  contact.SocialProfile().Clear();
  contact.SetPhoto(nullptr);
  contact.SetPhotoStr({});
  contact.SetPhotoURL({});
}

// Google's importer maps CELL, FAX and PAGER, with HOME and WORK for where
// the phone rings (as Google's own export writes them); other words
// (VOICE, TEXT, VIDEO, TEXTPHONE) make it file the number under a label
// of their own or drop it.
void KeepGoogleKinds(TvContact& contact) {
  for (TvPhone& phone : contact.PhoneNumbers()) {
    const TvPhoneTypes kinds = phone.PhoneType();
    TvPhoneTypes kept;
    for (TvPhoneType kind : {ptCell, ptFax, ptPager})
      if (kinds.Contains(kind)) kept.Include(kind);
    phone.SetPhoneType(kept);
  }
}

// Outlook writes its mobile as TEL;CELL;VOICE and reads it best so.
void SayVoiceOfMobiles(TvContact& contact) {
  for (TvPhone& phone : contact.PhoneNumbers()) {
    TvPhoneTypes kinds = phone.PhoneType();
    if (!kinds.Contains(ptCell)) continue;
    kinds.Include(ptVoice);
    phone.SetPhoneType(kinds);
  }
}

// Apple's address books store photos as JPEG; a PNG is made one. One that
// cannot be (broken, or too large to decode) is written as it is.
void MakePhotoJpeg(TvContact& contact) {
  if (contact.Photo().Kind() != ikPNG) return;
  std::optional<std::string> jpeg = PngAsJpeg(contact.Photo().Bytes());
  if (!jpeg) return;
  TPicture photo;
  photo.SetImage(std::move(*jpeg), ikJPEG);
  contact.SetPhoto(&photo);
}

}  // namespace

std::optional<TvCardVersion> TargetVersion(TExportTarget target,
                                           std::optional<TvCardVersion> chosen) {
  switch (target) {
    case TExportTarget::Generic: return chosen;
    case TExportTarget::CardDav: return chosen == vv40 ? vv40 : vv30;
    case TExportTarget::ICloud:
    case TExportTarget::Google: return vv30;
    case TExportTarget::Outlook:
    case TExportTarget::Basic: return vv21;
  }
  return chosen;
}

bool TargetTakesVersion(TExportTarget target) {
  return target == TExportTarget::Generic || target == TExportTarget::CardDav;
}

TvDialect TargetDialect(TExportTarget target) {
  switch (target) {
    case TExportTarget::ICloud: return TvDialect::Apple;
    case TExportTarget::Google: return TvDialect::Google;
    case TExportTarget::Outlook: return TvDialect::Outlook;
    case TExportTarget::Generic:
    case TExportTarget::CardDav:
    case TExportTarget::Basic: break;
  }
  return TvDialect::Standard;
}

bool WritesOutlookCsv(const TExportSettings& settings) {
  return settings.Target == TExportTarget::Outlook && settings.Layout != TFileLayout::PerContact;
}

std::string ExportTargetLayoutProblem(const TExportSettings& settings) {
  if (settings.Target == TExportTarget::Outlook && settings.Layout == TFileLayout::Split)
    return "The outlook target writes Outlook's CSV import as one file, which is not split: "
           "leave out the split, or choose a file per contact for 2.1 cards.";
  return {};
}

void ShapeContactForTarget(TExportTarget target, TvContact& contact) {
  switch (target) {
    case TExportTarget::Basic: KeepNamesAndPhones(contact); break;
    case TExportTarget::Google: KeepGoogleKinds(contact); break;
    case TExportTarget::Outlook: SayVoiceOfMobiles(contact); break;
    case TExportTarget::ICloud: MakePhotoJpeg(contact); break;
    case TExportTarget::Generic:
    case TExportTarget::CardDav: break;
  }
}

}  // namespace tabulon
