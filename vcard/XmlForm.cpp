// The XML form of a contact's e-mail, phone and address lists:
//   <webdavcollection><emails><email><emailaddress>...</emailaddress>...
// Every field is a child element holding its value as text; booleans are
// "-1" and "0"; field types are HOME, WORK or OTHER.
#include <pugixml.hpp>

#include <charconv>
#include <sstream>

#include "platform/Printf.h"
#include "platform/TextEncoding.h"
#include "vcard/Collections.h"
#include "vcard/Encodings.h"
#include "vcard/Errors.h"
#include "vcard/ReaderLines.h"

namespace tabulon {
namespace {

// Root element name, used only when writing; ForEachItem reads whatever the document element is
// and never checks its name.
constexpr char kRoot[] = "webdavcollection";

// A document with the root and the collection element; returns the latter.
pugi::xml_node NewCollection(pugi::xml_document& doc, const char* name) {
  return doc.append_child(kRoot).append_child(name);
}

// The UTF-16 value is converted to UTF-8 before pugixml stores it; an empty value still yields an
// empty element, so every field appears in the output.
void AddField(pugi::xml_node item, const char* name, std::u16string_view value) {
  item.append_child(name).text().set(ToUtf8(value).c_str());
}

// Written as "-1" for true and "0" for false; ReadBoolean reads both back, since it treats any
// nonzero number as true.
void AddField(pugi::xml_node item, const char* name, bool value) {
  item.append_child(name).text().set(value ? "-1" : "0");
}

// Written with FieldTypeText(value, vvNone); the Load methods read it back with ParseFieldType.
void AddField(pugi::xml_node item, const char* name, TvFieldType value) {
  AddField(item, name, FieldTypeText(value, vvNone));
}

// A parser turns a raw CR (alone or before LF) into LF, so the CRs of the
// values (the layout holds none) are written as character references.
std::u16string Save(const pugi::xml_document& doc) {
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
  std::string text;
  // pugixml escapes &, < and > in text but leaves CR as it is, so each CR byte is replaced after
  // saving. CR is ASCII and cannot occur inside a UTF-8 multi-byte sequence, so a byte-by-byte
  // scan is enough: "a\r\nb" becomes "a&#13;\nb".
  for (char c : out.str()) {
    if (c == '\r')
      text += "&#13;";
    else
      text += c;
  }
  return FromUtf8(text);
}

// Drops any prefix up to the last colon, so "d:email" matches "email"; the prefix is not checked
// against any namespace URI.
std::string_view LocalName(const pugi::xml_node& node) {
  const std::string_view name = node.name();
  const size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// All the text directly inside an element.
std::u16string Text(const pugi::xml_node& node) {
  // Only direct text and CDATA children count; nested elements and comments are skipped, so
  // "<a>x<!--c-->y</a>" gives "xy".
  std::string text;
  for (const pugi::xml_node& child : node.children())
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
  return FromUtf8(text);
}

// A number is true unless it is 0; True and False are accepted in any case.
bool ReadBoolean(const pugi::xml_node& node) {
  const std::u16string text = Text(node);
  // The words are compared after trimming and upper-casing, so " false " and "True" are accepted.
  const std::u16string word = AsciiUpper(Trim(text));
  if (word == u"TRUE") return true;
  if (word == u"FALSE") return false;
  // A number is read with "." as its decimal point whatever the process
  // locale says (the window's toolkit switches LC_NUMERIC to the user's).
  std::string ascii = ToUtf8(Trim(text));
  // from_chars rejects a leading '+', so one is dropped. "+-1" keeps its '+' and then fails to
  // parse, and a lone "+" is kept and rejected.
  if (ascii.size() > 1 && ascii[0] == '+' && ascii[1] != '-') ascii.erase(0, 1);
  double value = 0;
  const char* last = ascii.data() + ascii.size();
  const auto result = std::from_chars(ascii.data(), last, value);
  // This filter rejects what from_chars would otherwise take, such as "inf" or "nan", and it also
  // rejects empty text, so an empty element throws. A trailing remainder fails too: for "1e",
  // from_chars stops after "1", so ptr != last.
  const bool plain = !ascii.empty() && ascii.find_first_not_of("0123456789+-.eE") == std::string::npos;
  if (!plain || result.ec != std::errc() || result.ptr != last)
    throw EvCardError(Printf("'%s' is not a valid boolean value", ToUtf8(text).c_str()));
  // "-1" gives true, while "0.0" and "-0" compare equal to 0 and give false.
  return value != 0;
}

// Parses `xmlData` and calls `readItem` for every item element found under
// the collection element of the root; the collection has been emptied.
template <class ReadItem>
void ForEachItem(std::u16string_view xmlData, std::string_view collection, std::string_view item,
                 ReadItem readItem) {
  // Empty input adds nothing, so the caller's Clear leaves the collection empty.
  if (xmlData.empty()) return;
  const std::string utf8 = ToUtf8(xmlData);
  pugi::xml_document doc;
  // parse_ws_pcdata_single keeps whitespace-only text when it is an element's only child, so a
  // value of " " is read back instead of being dropped.
  const pugi::xml_parse_result result =
      doc.load_buffer(utf8.data(), utf8.size(), pugi::parse_default | pugi::parse_ws_pcdata_single,
                      pugi::encoding_utf8);
  if (!result)
    throw EvCardError(Printf("Invalid XML at offset %lld: %s",
                             static_cast<long long>(result.offset), result.description()));
  // Every matching collection element directly under the root is read, so two <emails> lists both
  // add items; deeper elements are ignored.
  for (const pugi::xml_node& list : doc.document_element().children()) {
    if (list.type() != pugi::node_element || LocalName(list) != collection) continue;
    for (const pugi::xml_node& node : list.children())
      if (node.type() == pugi::node_element && LocalName(node) == item) readItem(node);
  }
}

}  // namespace

// Fields are written in a fixed order, one element each, even when empty.
std::u16string TvEmailCollection::ToXml() const {
  pugi::xml_document doc;
  pugi::xml_node list = NewCollection(doc, "emails");
  for (const TvEmail& email : *this) {
    pugi::xml_node item = list.append_child("email");
    AddField(item, "emailaddress", email.EmailAddress());
    AddField(item, "emailtype", email.EmailType());
    AddField(item, "preferred", email.Preferred());
  }
  return Save(doc);
}

void TvEmailCollection::LoadFromXml(std::u16string_view xmlData) {
  Clear();
  ForEachItem(xmlData, "emails", "email", [this](const pugi::xml_node& node) {
    // The item is added before its fields are read, so an item with no known fields still becomes
    // an entry with default values. Unknown fields are ignored, and when a field repeats, the last
    // one wins.
    TvEmail& email = Add();
    for (const pugi::xml_node& field : node.children()) {
      const std::string_view name = LocalName(field);
      if (name == "emailaddress") email.SetEmailAddress(Text(field));
      if (name == "emailtype") email.SetEmailType(ParseFieldType(Text(field)));
      if (name == "preferred") email.SetPreferred(ReadBoolean(field));
    }
  });
}

namespace {

// Pairs each flag element's name with its phone type; the writer and the reader share this table,
// so the two stay in step.
constexpr struct {
  const char* name;
  TvPhoneType type;
} kPhoneFlags[] = {{"istext", ptText},   {"isvoice", ptVoice}, {"isfax", ptFax},
                   {"iscell", ptCell},   {"isvideo", ptVideo}, {"ispager", ptPager},
                   {"istextphone", ptTextPhone}};

}  // namespace

std::u16string TvPhoneCollection::ToXml() const {
  pugi::xml_document doc;
  pugi::xml_node list = NewCollection(doc, "phones");
  for (const TvPhone& phone : *this) {
    pugi::xml_node item = list.append_child("phone");
    AddField(item, "phonenumber", phone.PhoneNumber());
    AddField(item, "preferred", phone.Preferred());
    AddField(item, "fieldtype", phone.FieldType());
    // Only when set: the documents of phones written without it keep
    // their elements.
    if (phone.FieldTypeWritten()) AddField(item, "fieldtypewritten", true);
    // Every flag is written, as "-1" or "0", whether or not it is set.
    for (const auto& flag : kPhoneFlags) AddField(item, flag.name, phone.PhoneType().Contains(flag.type));
  }
  return Save(doc);
}

void TvPhoneCollection::LoadFromXml(std::u16string_view xmlData) {
  Clear();
  ForEachItem(xmlData, "phones", "phone", [this](const pugi::xml_node& node) {
    TvPhone& phone = Add();
    // The types start empty, and only flags whose element reads true are included; a missing flag
    // element counts as not set.
    TvPhoneTypes types;
    for (const pugi::xml_node& field : node.children()) {
      const std::string_view name = LocalName(field);
      if (name == "phonenumber") phone.SetPhoneNumber(Text(field));
      if (name == "preferred") phone.SetPreferred(ReadBoolean(field));
      if (name == "fieldtype") phone.SetFieldType(ParseFieldType(Text(field)));
      if (name == "fieldtypewritten") phone.SetFieldTypeWritten(ReadBoolean(field));
      for (const auto& flag : kPhoneFlags)
        if (name == flag.name && ReadBoolean(field)) types.Include(flag.type);
    }
    // The set is assigned once after all fields are read, replacing whatever type the new phone
    // held.
    phone.SetPhoneType(types);
  });
}

std::u16string TvAddressCollection::ToXml() const {
  pugi::xml_document doc;
  pugi::xml_node list = NewCollection(doc, "addresses");
  for (const TvAddress& address : *this) {
    pugi::xml_node item = list.append_child("address");
    AddField(item, "street", address.Street());
    AddField(item, "country", address.Country());
    AddField(item, "number", address.Number());
    AddField(item, "postcode", address.PostCode());
    AddField(item, "city", address.City());
    AddField(item, "region", address.Region());
    AddField(item, "addresstype", address.AddressType());
    AddField(item, "mailinglabel", address.MailingLabel().Text());
    AddField(item, "preferred", address.Preferred());
    AddField(item, "pobox", address.POBox());
  }
  return Save(doc);
}

void TvAddressCollection::LoadFromXml(std::u16string_view xmlData) {
  Clear();
  ForEachItem(xmlData, "addresses", "address", [this](const pugi::xml_node& node) {
    TvAddress& address = Add();
    using Setter = void (TvAddress::*)(std::u16string);
    static constexpr struct {
      std::string_view name;
      Setter set;
    } kTexts[] = {{"street", &TvAddress::SetStreet}, {"country", &TvAddress::SetCountry},
                  {"number", &TvAddress::SetNumber}, {"postcode", &TvAddress::SetPostCode},
                  {"city", &TvAddress::SetCity},     {"region", &TvAddress::SetRegion},
                  {"pobox", &TvAddress::SetPOBox}};
    for (const pugi::xml_node& field : node.children()) {
      const std::string_view name = LocalName(field);
      for (const auto& text : kTexts)
        if (name == text.name) (address.*text.set)(Text(field));
      if (name == "addresstype") address.SetAddressType(ParseFieldType(Text(field)));
      // The label's text is read and written through the object MailingLabel returns, using its
      // SetText and Text.
      if (name == "mailinglabel") address.MailingLabel().SetText(Text(field));
      if (name == "preferred") address.SetPreferred(ReadBoolean(field));
    }
  });
}

// Websites carry only a URL and its type; there is no preferred element.
std::u16string TvWebsiteCollection::ToXml() const {
  pugi::xml_document doc;
  pugi::xml_node list = NewCollection(doc, "websites");
  for (const TvWebsite& website : *this) {
    pugi::xml_node item = list.append_child("website");
    AddField(item, "url", website.URL());
    AddField(item, "urltype", website.URLType());
  }
  return Save(doc);
}

void TvWebsiteCollection::LoadFromXml(std::u16string_view xmlData) {
  Clear();
  ForEachItem(xmlData, "websites", "website", [this](const pugi::xml_node& node) {
    TvWebsite& website = Add();
    for (const pugi::xml_node& field : node.children()) {
      const std::string_view name = LocalName(field);
      if (name == "url") website.SetURL(Text(field));
      if (name == "urltype") website.SetURLType(ParseFieldType(Text(field)));
    }
  });
}

}  // namespace tabulon
