/*
 * Converts a TvCard and its contacts to JSON and back. Enumerations travel as identifier strings
 * taken by index from the name tables. Plain text fields go through TextField tables of getter and
 * setter pointers that serve both directions, so every key written is a key read. Writing builds
 * ordered_json objects whose keys follow the code's order; reading goes through ObjectReader,
 * which checks each value's JSON type and reports a failure as std::runtime_error naming the
 * value's dotted, indexed path. Reading sets only the keys present, appends list entries to the
 * model, and applies a few keys in a fixed order because later ones override earlier ones.
 */
#include "cli/CardJson.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/DateTime.h"
#include "platform/Printf.h"
#include "platform/TextEncoding.h"
#include "vcard/Base64.h"
#include "vcard/Card.h"
#include "vcard/Errors.h"
#include "vcard/ReaderLines.h"

namespace tabulon::cli {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// A name's position is its enumerator's value: Identifier writes names[value] and EnumValue reads
// back the index, so the names must stay in enumerator order.
constexpr std::array<std::string_view, 4> kVersions = {"vvNone", "vv21", "vv30", "vv40"};
constexpr std::array<std::string_view, 3> kFieldTypes = {"ftHome", "ftWork", "ftOther"};
// Sized by kPhoneTypeCount, so the array and the phone type loop cover the same values.
constexpr std::array<std::string_view, kPhoneTypeCount> kPhoneTypes = {
    "ptText", "ptVoice", "ptFax", "ptCell", "ptVideo", "ptPager", "ptTextPhone"};
constexpr std::array<std::string_view, 2> kFileEncodings = {"feExternalURL", "feInternalBase64"};
constexpr std::array<std::string_view, 3> kImageTypes = {"itGIF", "itJPEG", "itPNG"};

// One text property: its JSON key and the model's getter and setter, used by PutTexts when writing
// and by ObjectReader::Texts when reading.
template <class T>
struct TextField {
  const char* key;
  const std::u16string& (T::*get)() const;
  void (T::*set)(std::u16string);
};

// The order here is the order of the keys in each contact's JSON, as ordered_json keeps insertion
// order.
constexpr TextField<TvContact> kContactTexts[] = {
    {"ID", &TvContact::ID, &TvContact::SetID},
    {"FirstName", &TvContact::FirstName, &TvContact::SetFirstName},
    {"LastName", &TvContact::LastName, &TvContact::SetLastName},
    {"MiddleName", &TvContact::MiddleName, &TvContact::SetMiddleName},
    {"NamePrefix", &TvContact::NamePrefix, &TvContact::SetNamePrefix},
    {"NameSuffix", &TvContact::NameSuffix, &TvContact::SetNameSuffix},
    {"FullName", &TvContact::FullName, &TvContact::SetFullName},
    {"NickName", &TvContact::NickName, &TvContact::SetNickName},
    {"Company", &TvContact::Company, &TvContact::SetCompany},
    {"JobTitle", &TvContact::JobTitle, &TvContact::SetJobTitle},
    {"Department", &TvContact::Department, &TvContact::SetDepartment},
    {"Profession", &TvContact::Profession, &TvContact::SetProfession},
    {"WebsiteURL", &TvContact::WebsiteURL, &TvContact::SetWebsiteURL},
    {"Source", &TvContact::Source, &TvContact::SetSource},
    {"PhotoURL", &TvContact::PhotoURL, &TvContact::SetPhotoURL},
    {"ProdID", &TvContact::ProdID, &TvContact::SetProdID},
    {"SortString", &TvContact::SortString, &TvContact::SetSortString},
    {"TimeZone", &TvContact::TimeZone, &TvContact::SetTimeZone},
    {"PhotoStr", &TvContact::PhotoStr, &TvContact::SetPhotoStr},
};

constexpr TextField<TvAddress> kAddressTexts[] = {
    {"POBox", &TvAddress::POBox, &TvAddress::SetPOBox},
    {"Number", &TvAddress::Number, &TvAddress::SetNumber},
    {"Street", &TvAddress::Street, &TvAddress::SetStreet},
    {"City", &TvAddress::City, &TvAddress::SetCity},
    {"Region", &TvAddress::Region, &TvAddress::SetRegion},
    {"PostCode", &TvAddress::PostCode, &TvAddress::SetPostCode},
    {"Country", &TvAddress::Country, &TvAddress::SetCountry},
};

constexpr TextField<TvSocialItem> kSocialTexts[] = {
    {"URI", &TvSocialItem::URI, &TvSocialItem::SetURI},
    {"Service", &TvSocialItem::Service, &TvSocialItem::SetService},
    {"User", &TvSocialItem::User, &TvSocialItem::SetUser},
};

// ---- model to JSON ----

std::string Utf8(std::u16string_view text) { return ToUtf8(text); }

template <size_t N>
std::string Identifier(int value, const std::array<std::string_view, N>& names) {
  // A value outside the table is written as its decimal number, for example 5 with three names
  // gives "5"; reading that back fails as an unknown value, since only names are accepted.
  if (value < 0 || static_cast<size_t>(value) >= N) return std::to_string(value);
  return std::string(names[value]);
}

// Rounded to the second; null for 0.
ordered_json DateTimeJson(TDateTime value) {
  if (value == 0) return nullptr;
  DateTimeFields f;
  // A value that does not decode also gives null rather than an error.
  if (!TryDecodeDateTime(value, f, 1000)) return nullptr;
  return Printf("%04d-%02d-%02dT%02d:%02d:%02d", f.Year, f.Month, f.Day, f.Hour, f.Minute, f.Second);
}

// "YYYY-MM-DD", "--MM-DD" without a year; null for none.
ordered_json DateJson(const TvDate& date) {
  if (date.Empty()) return nullptr;
  // Example: month 3 and day 9 with no year give "--03-09"; with a year, the year comes first in
  // four digits.
  if (!date.HasYear()) return Printf("--%02d-%02d", date.Month, date.Day);
  return Printf("%04d-%02d-%02d", date.Year, date.Month, date.Day);
}

ordered_json LinesJson(const TStringList& list) {
  ordered_json lines = ordered_json::array();
  for (const auto& line : list.Lines()) lines.push_back(Utf8(line));
  return lines;
}

template <class T, size_t N>
void PutTexts(ordered_json& object, const T& item, const TextField<T> (&fields)[N]) {
  // Each entry's getter is called through its member pointer, and its UTF-16 text is stored as
  // UTF-8 under its key.
  for (const auto& field : fields) object[field.key] = Utf8((item.*field.get)());
}

ordered_json EmailJson(const TvEmail& email) {
  return {{"EmailAddress", Utf8(email.EmailAddress())},
          {"EmailType", Identifier(email.EmailType(), kFieldTypes)},
          {"Preferred", email.Preferred()}};
}

ordered_json PhoneJson(const TvPhone& phone) {
  ordered_json types = ordered_json::array();
  // Each type contained adds its name in enumerator order: voice and cell give ["ptVoice",
  // "ptCell"], and no types give an empty array.
  for (int t = 0; t < kPhoneTypeCount; ++t)
    if (phone.PhoneType().Contains(static_cast<TvPhoneType>(t))) types.push_back(kPhoneTypes[t]);
  return {{"PhoneNumber", Utf8(phone.PhoneNumber())},
          {"PhoneType", types},
          {"FieldType", Identifier(phone.FieldType(), kFieldTypes)},
          {"FieldTypeWritten", phone.FieldTypeWritten()},
          {"Preferred", phone.Preferred()}};
}

ordered_json AddressJson(const TvAddress& address) {
  ordered_json object = ordered_json::object();
  PutTexts(object, address, kAddressTexts);
  object["AddressType"] = Identifier(address.AddressType(), kFieldTypes);
  object["MailingLabel"] = LinesJson(address.MailingLabel());
  object["Preferred"] = address.Preferred();
  return object;
}

template <class Collection, class ToJson>
ordered_json ListJson(const Collection& items, ToJson toJson) {
  ordered_json list = ordered_json::array();
  for (const auto& item : items) list.push_back(toJson(item));
  return list;
}

ordered_json ContactJson(const TvContact& c) {
  ordered_json object = ordered_json::object();
  PutTexts(object, c, kContactTexts);
  object["BirthDay"] = DateTimeJson(c.BirthDay());
  object["BirthDate"] = DateJson(c.BirthDate());
  object["Anniversary"] = DateJson(c.Anniversary());
  object["Websites"] = ListJson(c.Websites(), [](const TvWebsite& website) {
    return ordered_json{{"URL", Utf8(website.URL())},
                        {"URLType", Identifier(website.URLType(), kFieldTypes)}};
  });
  object["Updated"] = DateTimeJson(c.Updated());
  object["vCardVersion"] = Identifier(c.vCardVersion(), kVersions);
  object["Emails"] = ListJson(c.Emails(), EmailJson);
  object["PhoneNumbers"] = ListJson(c.PhoneNumbers(), PhoneJson);
  object["Addresses"] = ListJson(c.Addresses(), AddressJson);
  object["Categories"] = LinesJson(c.Categories());
  // Latitude and Longitude are written as numbers whatever their values, with no null for a
  // missing location.
  object["GeoLocation"] = {{"Latitude", c.GeoLocation().Latitude()},
                           {"Longitude", c.GeoLocation().Longitude()}};
  object["Note"] = LinesJson(c.Note());
  // Photo bytes go out as base64, or as null when the picture is empty; PhotoValue accepts either
  // when reading.
  object["Photo"] = c.Photo().Empty() ? ordered_json(nullptr)
                                      : ordered_json(Base64Encode(std::string_view(c.Photo().Bytes())));
  object["PhotoEncoding"] = Identifier(c.PhotoEncoding(), kFileEncodings);
  object["PhotoType"] = Identifier(c.PhotoType(), kImageTypes);
  object["SocialProfile"] = ListJson(c.SocialProfile(), [](const TvSocialItem& item) {
    ordered_json entry = ordered_json::object();
    PutTexts(entry, item, kSocialTexts);
    return entry;
  });
  return object;
}

// ---- JSON to model ----

// One JSON object being read, with the path that error messages name.
class ObjectReader {
 public:
  // FObject is a reference, so the JSON must outlive the reader; a value that is not an object
  // fails here, so every reader holds an object.
  ObjectReader(const json& object, std::string path) : FObject(object), FPath(std::move(path)) {
    if (!object.is_object()) Fail(FPath, "expected an object");
  }

  [[noreturn]] static void Fail(const std::string& path, const std::string& what) {
    // A message reads like "vContacts[0].Emails[1].EmailType: expected a string"; at the root, the
    // path is replaced by "JSON document".
    throw std::runtime_error((path.empty() ? std::string("JSON document") : path) + ": " + what);
  }

  // Calls apply(value, path) when the key is present.
  template <class Apply>
  void With(const char* key, Apply apply) const {
    const auto it = FObject.find(key);
    // An absent key calls nothing, so the model keeps whatever value it already had.
    if (it != FObject.end()) apply(*it, Path(key));
  }

  // The root path is empty, so key "ProdID" gives "ProdID", while under "vContacts[0]" key
  // "FirstName" gives "vContacts[0].FirstName".
  std::string Path(const std::string& key) const { return FPath.empty() ? key : FPath + "." + key; }

  template <class T, size_t N>
  void Texts(T& item, const TextField<T> (&fields)[N]) const {
    for (const auto& field : fields)
      With(field.key, [&](const json& v, const std::string& path) { (item.*field.set)(Text(v, path)); });
  }

  template <class T, class E, size_t N>
  void Enum(const char* key, T& item, void (T::*set)(E), const std::array<std::string_view, N>& names) const {
    With(key, [&](const json& v, const std::string& path) {
      (item.*set)(static_cast<E>(EnumValue(v, path, names)));
    });
  }

  template <class T>
  void Bool(const char* key, T& item, void (T::*set)(bool)) const {
    With(key, [&](const json& v, const std::string& path) {
      if (!v.is_boolean()) Fail(path, "expected true or false");
      (item.*set)(v.get<bool>());
    });
  }

  template <class T>
  void Number(const char* key, T& item, void (T::*set)(double)) const {
    With(key, [&](const json& v, const std::string& path) {
      // is_number accepts integer and floating JSON numbers alike; both are read as double.
      if (!v.is_number()) Fail(path, "expected a number");
      (item.*set)(v.get<double>());
    });
  }

  template <class T>
  void DateTime(const char* key, T& item, void (T::*set)(TDateTime)) const {
    With(key, [&](const json& v, const std::string& path) { (item.*set)(DateTimeValue(v, path)); });
  }

  void Lines(const char* key, TStringList& list) const {
    With(key, [&](const json& v, const std::string& path) {
      if (!v.is_array()) Fail(path, "expected an array of strings");
      // The list is replaced, not extended: it is cleared first, so [] empties it, while Items
      // below only adds entries.
      list.Clear();
      for (size_t i = 0; i < v.size(); ++i) list.Add(Text(v[i], Printf("%s[%zu]", path.c_str(), i)));
    });
  }

  // Each element of the array under `key` read by read(ObjectReader).
  template <class Read>
  void Items(const char* key, Read read) const {
    With(key, [&](const json& v, const std::string& path) {
      if (!v.is_array()) Fail(path, "expected an array");
      // Each element gets its own reader with an indexed path such as "vContacts[3]"; an element
      // that is not an object fails in that reader's constructor.
      for (size_t i = 0; i < v.size(); ++i) read(ObjectReader(v[i], Printf("%s[%zu]", path.c_str(), i)));
    });
  }

  static std::u16string Text(const json& v, const std::string& path) {
    if (!v.is_string()) Fail(path, "expected a string");
    return FromUtf8(v.get_ref<const std::string&>());
  }

  template <size_t N>
  static int EnumValue(const json& v, const std::string& path, const std::array<std::string_view, N>& names) {
    if (!v.is_string()) Fail(path, "expected a string");
    const std::string& name = v.get_ref<const std::string&>();
    // Names are compared exactly, case included, and the first match's index is returned.
    for (size_t i = 0; i < N; ++i)
      if (names[i] == name) return static_cast<int>(i);
    // Fail does not return, so no value is needed after it.
    Fail(path, "unknown value \"" + name + "\"");
  }

  // "YYYY-MM-DD" or "--MM-DD"; null is none.
  template <class T>
  void Date(const char* key, T& item, void (T::*set)(TvDate)) const {
    With(key, [&](const json& v, const std::string& path) {
      // null sets an empty date, clearing any earlier one.
      if (v.is_null()) return (item.*set)(TvDate{});
      if (!v.is_string()) Fail(path, "expected a date \"YYYY-MM-DD\", \"--MM-DD\" or null");
      const std::string& text = v.get_ref<const std::string&>();
      std::optional<TvDate> date;
      try {
        // Only the lengths of "YYYY-MM-DD" (10) and "--MM-DD" (7) are parsed; any other length
        // leaves date empty and fails below, as does a parse error.
        if (text.size() == 10 || text.size() == 7) date = ParseDateMaybeYearless(FromUtf8(text));
      } catch (const EvCardError&) {
        // digits that form no date: reported below
      }
      if (!date) Fail(path, "invalid date \"" + text + "\"");
      (item.*set)(*date);
    });
  }

  // "YYYY-MM-DDTHH:MM:SS" or "YYYY-MM-DD"; null is 0 (none).
  static TDateTime DateTimeValue(const json& v, const std::string& path) {
    if (v.is_null()) return 0;
    if (!v.is_string()) Fail(path, "expected a date-time \"YYYY-MM-DDTHH:MM:SS\" or null");
    const std::string& text = v.get_ref<const std::string&>();
    const std::u16string wide = FromUtf8(text);
    try {
      // Lengths are counted in UTF-16 units: 10 is tried as a date alone and 19 as
      // "YYYY-MM-DDTHH:MM:SS", with the '-' at index 4 turning away other 19-unit shapes before
      // parsing.
      if (wide.size() == 10)
        if (const auto date = ParseDate(wide)) return *date;
      if (wide.size() == 19 && wide[4] == u'-')
        if (const auto time = ParseDateTime(wide)) return *time;
    } catch (const EvCardError&) {
      // digits that form no date: reported below
    }
    // Reached when no shape matched, when a parser gave none, or when it threw EvCardError.
    Fail(path, "invalid date-time \"" + text + "\"");
  }

 private:
  const json& FObject;
  std::string FPath;
};

void ReadEmail(const ObjectReader& r, TvEmail& email) {
  r.With("EmailAddress", [&](const json& v, const std::string& path) {
    email.SetEmailAddress(ObjectReader::Text(v, path));
  });
  r.Enum("EmailType", email, &TvEmail::SetEmailType, kFieldTypes);
  r.Bool("Preferred", email, &TvEmail::SetPreferred);
}

void ReadPhone(const ObjectReader& r, TvPhone& phone) {
  r.With("PhoneNumber", [&](const json& v, const std::string& path) {
    phone.SetPhoneNumber(ObjectReader::Text(v, path));
  });
  r.With("PhoneType", [&](const json& v, const std::string& path) {
    if (!v.is_array()) ObjectReader::Fail(path, "expected an array of phone types");
    TvPhoneTypes types;
    for (size_t i = 0; i < v.size(); ++i)
      types.Include(static_cast<TvPhoneType>(
          ObjectReader::EnumValue(v[i], Printf("%s[%zu]", path.c_str(), i), kPhoneTypes)));
    phone.SetPhoneType(types);
  });
  r.Enum("FieldType", phone, &TvPhone::SetFieldType, kFieldTypes);
  r.Bool("FieldTypeWritten", phone, &TvPhone::SetFieldTypeWritten);
  r.Bool("Preferred", phone, &TvPhone::SetPreferred);
}

void ReadAddress(const ObjectReader& r, TvAddress& address) {
  r.Texts(address, kAddressTexts);
  r.Enum("AddressType", address, &TvAddress::SetAddressType, kFieldTypes);
  r.Lines("MailingLabel", address.MailingLabel());
  r.Bool("Preferred", address, &TvAddress::SetPreferred);
}

// Base64 of an image of a known kind.
TPicture PhotoValue(const json& v, const std::string& path) {
  TPicture picture;
  if (v.is_null()) return picture;
  if (!v.is_string()) ObjectReader::Fail(path, "expected base64 text or null");
  const std::string& text = v.get_ref<const std::string&>();
  // The text must be exactly the encoding of its own decoded bytes: any other form fails as
  // invalid base64, even one the decoder accepts.
  const std::string bytes = Base64Decode(text);
  if (Base64Encode(std::string_view(bytes)) != text) ObjectReader::Fail(path, "invalid base64");
  LoadPictureFromStream(picture, bytes);
  // Empty text gives no bytes and an empty picture, accepted as no photo; bytes that load as no
  // known image fail.
  if (!bytes.empty() && picture.Empty())
    ObjectReader::Fail(path, "not an image of a known kind (JPEG, PNG, GIF, bitmap, TIFF, metafile, icon)");
  return picture;
}

void ReadContact(const ObjectReader& r, TvContact& c) {
  r.Texts(c, kContactTexts);
  r.DateTime("BirthDay", c, &TvContact::SetBirthDay);
  // After BirthDay: a date without a year has BirthDay null.
  r.With("BirthDate", [&](const json& v, const std::string&) {
    if (!v.is_null()) r.Date("BirthDate", c, &TvContact::SetBirthDate);
  });
  // Unlike BirthDate, a null Anniversary is applied and clears it.
  r.Date("Anniversary", c, &TvContact::SetAnniversary);
  r.Items("Websites", [&](const ObjectReader& item) {
    // Each element appends a new website, so the websites a contact already had are kept.
    TvWebsite& website = c.Websites().Add();
    item.With("URL", [&](const json& v, const std::string& path) { website.SetURL(ObjectReader::Text(v, path)); });
    item.Enum("URLType", website, &TvWebsite::SetURLType, kFieldTypes);
  });
  r.DateTime("Updated", c, &TvContact::SetUpdated);
  r.Enum("vCardVersion", c, &TvContact::SetvCardVersion, kVersions);
  r.Items("Emails", [&](const ObjectReader& item) { ReadEmail(item, c.Emails().Add()); });
  r.Items("PhoneNumbers", [&](const ObjectReader& item) { ReadPhone(item, c.PhoneNumbers().Add()); });
  r.Items("Addresses", [&](const ObjectReader& item) { ReadAddress(item, c.Addresses().Add()); });
  r.Lines("Categories", c.Categories());
  r.With("GeoLocation", [&](const json& v, const std::string& path) {
    const ObjectReader geo(v, path);
    // GeoLocation must be an object; a coordinate it lacks keeps its current value.
    geo.Number("Latitude", c.GeoLocation(), &TvGeoLocation::SetLatitude);
    geo.Number("Longitude", c.GeoLocation(), &TvGeoLocation::SetLongitude);
  });
  r.Lines("Note", c.Note());
  r.Enum("PhotoEncoding", c, &TvContact::SetPhotoEncoding, kFileEncodings);
  r.Enum("PhotoType", c, &TvContact::SetPhotoType, kImageTypes);
  r.Items("SocialProfile", [&](const ObjectReader& item) { item.Texts(c.SocialProfile().Add(), kSocialTexts); });
  // After PhotoType: the image's kind wins.
  r.With("Photo", [&](const json& v, const std::string& path) {
    // null gives an empty picture, which is still set on the contact.
    const TPicture picture = PhotoValue(v, path);
    c.SetPhoto(&picture);
  });
}

}  // namespace

ordered_json CardToJson(const TvCard& card) {
  return {{"ProdID", Utf8(card.ProdID())}, {"vContacts", ListJson(card.vContacts(), ContactJson)}};
}

void CardFromJson(const json& json, TvCard& card) {
  // The root reader has an empty path, so a root that is not an object fails as "JSON document:
  // expected an object".
  const ObjectReader r(json, "");
  r.With("ProdID", [&](const nlohmann::json& v, const std::string& path) {
    card.SetProdID(ObjectReader::Text(v, path));
  });
  // Contacts are appended to those the card already has, and ReadContact reads each one in full.
  r.Items("vContacts", [&](const ObjectReader& item) { ReadContact(item, card.vContacts().Add()); });
}

}  // namespace tabulon::cli
