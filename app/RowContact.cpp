#include "app/RowContact.h"

#include <algorithm>
#include <array>
#include <optional>

#include "app/ComboItems.h"
#include "app/ConverterTexts.h"
#include "app/FieldCatalogue.h"
#include "app/TypeWords.h"
#include "phones/PhoneChecker.h"
#include "platform/ContainedFile.h"
#include "platform/LineBreaks.h"
#include "platform/Printf.h"
#include "platform/TextEncoding.h"
#include "vcard/Collections.h"

namespace tabulon {
namespace {

std::u16string_view CellOf(const TCellGrid& grid, int32_t row, const TFieldPair& entry) {
  return grid.Cells(ColumnNumber(entry.Column), row);
}

// The Unicode white-space characters of the Basic Multilingual Plane.
// Letters and digits of ASCII, the most frequent by far, cost two
// comparisons.
inline bool IsWhiteSpace(char16_t c) {
  if (c > 0x20 && c < 0x85) return false;
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

const TCatalogueField* FieldOf(const TFieldPair& entry) {
  return entry.Free() ? nullptr : entry.Catalogued;
}

bool TakesEffect(const TCatalogueField& field, bool hasAddress) {
  if (field.Label == kFieldCity || field.Label == kFieldZipCode) return hasAddress;
  return true;
}

// ---- the photo ----

// Photos are carried up to this size, pictures of the sheet and image
// files a cell names alike.
constexpr size_t kMaxPhotoBytes = 10 * 1024 * 1024;

// The kind of image `bytes` begin with, as the writer can embed it: JPEG
// or PNG; ikNone for anything else.
TImageKind EmbeddableKind(std::string_view bytes) {
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xFF\xD8\xFF") return ikJPEG;
  if (bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1A\n", 8)) return ikPNG;
  return ikNone;
}

std::u16string_view PictureKindName(TCellPictureKind kind) {
  switch (kind) {
    case pkBitmap: return u"a bitmap picture";
    case pkEmf: return u"an enhanced metafile picture";
    case pkWmf: return u"a Windows metafile picture";
    default: return u"a picture of a kind no reader knows";
  }
}

bool IsUrl(std::u16string_view text) {
  const size_t colon = text.find(u':');
  if (colon == std::u16string_view::npos || colon < 2) return false;  // "C:\..." is a path
  for (size_t i = 0; i < colon; ++i) {
    const char16_t c = text[i];
    const bool scheme = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (i > 0 && ((c >= u'0' && c <= u'9') ||
                                                                                           c == u'+' || c == u'-' || c == u'.'));
    if (!scheme) return false;
  }
  return true;
}

struct TRowPhoto {
  TPicture Picture;
  std::u16string Problem;  // why the row has no photo, when it names one
};

// The picture that is the row's photo: the one anchored in the Photo
// column's cell; else, when that cell is blank, the leftmost one anchored
// anywhere in the row (a sheet often has its photos in a column of their
// own, beside an empty or differently placed Photo column). nullptr when
// there is none.
const TCellPicture* RowPicture(const TCellGrid& grid, int32_t row, int32_t photoColumn) {
  if (const TCellPicture* picture = grid.CellPicture(photoColumn, row)) return picture;
  if (!IsBlankText(grid.Cells(photoColumn, row))) return nullptr;
  int32_t anchor = 0;
  return grid.FirstRowPicture(row, anchor);
}

// The row's photo: the JPEG or PNG picture RowPicture finds; else, when
// the pairs allow photo files, the image file the Photo cell names below
// the workbook's folder. `headOnly`: only enough of a file is read to tell
// its kind (the reports' pass).
TRowPhoto ReadRowPhoto(const TCellGrid& grid, int32_t row, const TFieldPair& entry, const TFieldPairs& pairs,
                       bool headOnly) {
  TRowPhoto out;
  const int32_t col = ColumnNumber(entry.Column);
  if (const TCellPicture* picture = RowPicture(grid, row, col)) {
    const std::string_view bytes(reinterpret_cast<const char*>(picture->Bytes.data()), picture->Bytes.size());
    const TImageKind kind = EmbeddableKind(bytes);
    if (bytes.size() > kMaxPhotoBytes) {
      // As a file would be: a photo of that size is no address book's.
      out.Problem = u"a picture larger than 10 MB, which is not carried";
    } else if ((picture->Kind == pkJpeg || picture->Kind == pkPng) && kind != ikNone) {
      out.Picture.SetImage(std::string(bytes), kind);
    } else {
      out.Problem = std::u16string(PictureKindName(picture->Kind)) + u", which is not carried (only JPEG and PNG are)";
    }
    return out;
  }
  const std::u16string_view name = TrimmedText(grid.Cells(col, row));
  if (name.empty()) return out;
  if (IsUrl(name)) {
    out.Problem = u"a URL, which is never fetched";
  } else if (pairs.PhotoFolder().empty()) {
    out.Problem = u"a file name, and image files named in cells are read only when allowed";
  } else {
    TContainedFile file = ReadContainedFile(pairs.PhotoFolder(), ToUtf8(name), kMaxPhotoBytes, headOnly ? 8 : 0);
    const TImageKind kind = EmbeddableKind(file.Bytes);
    if (!file.Problem.empty()) {
      out.Problem = u"\"" + std::u16string(name) + u"\": " + FromUtf8(file.Problem);
    } else if (kind == ikNone) {
      out.Problem = u"\"" + std::u16string(name) + u"\" is not a JPEG or PNG image";
    } else if (!headOnly) {
      out.Picture.SetImage(std::move(file.Bytes), kind);
    }
  }
  return out;
}

// Whether the Photo pair gives the row something: a picture of the row,
// or, photo files allowed, a name.
bool PhotoHasData(const TCellGrid& grid, int32_t row, const TFieldPair& entry, const TFieldPairs& pairs) {
  const int32_t col = ColumnNumber(entry.Column);
  if (RowPicture(grid, row, col) != nullptr) return true;
  return !pairs.PhotoFolder().empty() && !IsBlankText(grid.Cells(col, row));
}

// The address an "Address" entry adds; nullptr when its cells are blank.
TvAddress* AddAddress(const TCellGrid& grid, int32_t row, const TFieldPairs& pairs,
                      std::u16string_view street, TvContact& contact) {
  std::u16string postCode;
  std::u16string city;
  for (int32_t k = 0; k < pairs.Count(); ++k) {
    if (pairs[k].Field == kFieldZipCode) postCode = ContactValue(CellOf(grid, row, pairs[k]));
  }
  for (int32_t k = 0; k < pairs.Count(); ++k) {
    if (pairs[k].Field == kFieldCity) city = ContactValue(CellOf(grid, row, pairs[k]));
  }
  std::u16string streetValue = ContactValue(street);
  if (streetValue.empty() && postCode.empty() && city.empty()) return nullptr;
  TvAddress& address = contact.Addresses().Add();
  address.SetAddressType(ftHome);
  address.SetStreet(std::move(streetValue));
  address.SetPostCode(std::move(postCode));
  address.SetCity(std::move(city));
  return &address;
}


// ---- the catalogue's fields beyond the eleven ----

// A date or photo cell the contact goes without.
TRowProblem LeftOut(const TCellGrid& grid, int32_t row, const TFieldPair& entry, std::u16string problem) {
  const bool photo = entry.Catalogued->Fill == TFieldFill::Picture;
  return {row,
          ColumnNumber(entry.Column),
          std::u16string(entry.Catalogued->Label),
          ProblemText(CellOf(grid, row, entry)),
          std::move(problem),
          photo ? TRowProblemKind::Photo : TRowProblemKind::Date};
}

// The values of a list cell: Google's exports put several in one cell,
// separated by " ::: "; categories are also separated by "," or ";".
std::vector<std::u16string> ListValues(std::u16string_view cell, bool categories) {
  std::vector<std::u16string> values;
  size_t start = 0;
  while (start <= cell.size()) {
    size_t end = cell.find(u":::", start);
    if (categories) {
      const size_t punct = cell.find_first_of(u",;", start);
      if (punct != std::u16string_view::npos && (end == std::u16string_view::npos || punct < end)) {
        std::u16string value = ContactValue(cell.substr(start, punct - start));
        if (!value.empty()) values.push_back(std::move(value));
        start = punct + 1;
        continue;
      }
    }
    std::u16string value = ContactValue(cell.substr(start, end == std::u16string_view::npos ? cell.size() - start : end - start));
    if (!value.empty()) values.push_back(std::move(value));
    if (end == std::u16string_view::npos) break;
    start = end + 3;
  }
  return values;
}

// The labels of a row's type cell, for a pair that has a type column:
// one per value when Google writes several ("* Mobile ::: Work" beside
// "06 ::: 01"), the last one for the values beyond.
class TItemTypes {
 public:
  TItemTypes(const TCellGrid& grid, int32_t row, const TFieldPair& entry) {
    if (entry.TypeColumn.empty()) return;
    std::u16string_view cell = grid.Cells(ColumnNumber(entry.TypeColumn), row);
    for (size_t end; (end = cell.find(u":::")) != std::u16string_view::npos; cell.remove_prefix(end + 3))
      FLabels.push_back(cell.substr(0, end));
    FLabels.push_back(cell);
  }

  TTypeWords Of(size_t index) const {
    if (FLabels.empty()) return {};
    return ReadTypeWords(FLabels[std::min(index, FLabels.size() - 1)]);
  }

 private:
  std::vector<std::u16string_view> FLabels;
};

// A known label replaces the field's type: its kinds (a voice line when
// it names only a place) and its place, written unless it is "other".
void ApplyType(TvPhone& phone, const TTypeWords& type) {
  if (type.Preferred) phone.SetPreferred(true);
  if (!type.Known) return;
  phone.SetPhoneType(type.Kinds.Empty() ? TvPhoneTypes{ptVoice} : type.Kinds);
  const TvFieldType place = type.Place.value_or(ftOther);
  phone.SetFieldType(place);
  phone.SetFieldTypeWritten(place != ftOther);
}

// An e-mail or an address takes the place a label names; a label of a
// phone's kinds ("Mobile") says nothing of it.
template <class TItem>
void ApplyPlace(TItem& item, const TTypeWords& type, void (TItem::*setPlace)(TvFieldType)) {
  if (type.Preferred) item.SetPreferred(true);
  if (type.Known && type.Place && type.Kinds.Empty()) (item.*setPlace)(*type.Place);
}

// The window's phones and e-mail: an item per value of the cell, so that
// a Google cell "a ::: b" gives two, as the catalogue's lists do.
// The number to write: as the checker writes it, when there is one.
std::u16string CheckedNumber(std::u16string number, TPhoneChecker* phones) {
  if (phones == nullptr) return number;
  return phones->Check(number).Text;
}

void AddPhone(TvContact& contact, TvPhoneType type, std::u16string_view cell, const TItemTypes& types,
              TPhoneChecker* phones) {
  size_t index = 0;
  for (std::u16string& number : ListValues(cell, false)) {
    TvPhone& phone = contact.PhoneNumbers().Add();
    phone.SetPhoneType(TvPhoneTypes{type});
    phone.SetPhoneNumber(CheckedNumber(std::move(number), phones));
    ApplyType(phone, types.Of(index++));
  }
}

void AddEmail(TvContact& contact, std::u16string_view cell, const TItemTypes& types) {
  size_t index = 0;
  for (std::u16string& address : ListValues(cell, false)) {
    TvEmail& email = contact.Emails().Add();
    email.SetEmailType(ftHome);
    email.SetEmailAddress(std::move(address));
    ApplyPlace(email, types.Of(index++), &TvEmail::SetEmailType);
  }
}

void SetText(TvContact& contact, TFieldProperty property, std::u16string value) {
  switch (property) {
    case TFieldProperty::NamePrefix: contact.SetNamePrefix(std::move(value)); break;
    case TFieldProperty::GivenName: contact.SetFirstName(std::move(value)); break;
    case TFieldProperty::FamilyName: contact.SetLastName(std::move(value)); break;
    case TFieldProperty::MiddleName: contact.SetMiddleName(std::move(value)); break;
    case TFieldProperty::NameSuffix: contact.SetNameSuffix(std::move(value)); break;
    case TFieldProperty::FullName: contact.SetFullName(std::move(value)); break;
    case TFieldProperty::NickName: contact.SetNickName(std::move(value)); break;
    case TFieldProperty::Company: contact.SetCompany(std::move(value)); break;
    case TFieldProperty::Department: contact.SetDepartment(std::move(value)); break;
    case TFieldProperty::JobTitle: contact.SetJobTitle(std::move(value)); break;
    case TFieldProperty::Role: contact.SetProfession(std::move(value)); break;
    case TFieldProperty::Note:
      if (value.empty()) {
        contact.Note().Clear();
      } else {
        contact.Note().SetText(value);
      }
      break;
    default: break;
  }
}

void AddListItems(TvContact& contact, const TCatalogueField& field, std::u16string_view cell,
                  const TItemTypes& types, TPhoneChecker* phones) {
  const bool categories = field.Property == TFieldProperty::Categories;
  size_t index = 0;
  for (std::u16string& value : ListValues(cell, categories)) {
    switch (field.Property) {
      case TFieldProperty::Phone: {
        TvPhone& phone = contact.PhoneNumbers().Add();
        phone.SetPhoneNumber(CheckedNumber(std::move(value), phones));
        phone.SetPhoneType(field.PhoneKinds);
        phone.SetFieldType(field.Place);
        phone.SetFieldTypeWritten(field.PlaceWritten);
        ApplyType(phone, types.Of(index));
        break;
      }
      case TFieldProperty::Email: {
        TvEmail& email = contact.Emails().Add();
        email.SetEmailAddress(std::move(value));
        email.SetEmailType(field.Place);
        ApplyPlace(email, types.Of(index), &TvEmail::SetEmailType);
        break;
      }
      case TFieldProperty::Website: {
        TvWebsite& website = contact.Websites().Add();
        website.SetURL(std::move(value));
        website.SetURLType(field.Place);
        break;
      }
      case TFieldProperty::Categories: contact.Categories().Add(value); break;
      default: break;
    }
    ++index;
  }
}

// The parts of the home, work and other addresses of a row, gathered
// from their pairs; each address goes to the contact when a part of it is
// not blank, in the order of its group's first pair.
class TAddressGroups {
 public:
  void Set(const TCatalogueField& field, std::u16string value) {
    TGroup& group = FGroups[field.Place];
    if (!group.Seen) {
      group.Seen = true;
      FOrder[FCount++] = field.Place;
    }
    group.Parts[static_cast<size_t>(field.Part)] = std::move(value);
  }

  // The type a part's type column gives the whole address (the first
  // such part's).
  void SetType(const TCatalogueField& field, const TTypeWords& type) {
    TGroup& group = FGroups[field.Place];
    if (!group.Typed) {
      group.Typed = true;
      group.Type = type;
    }
  }

  // `home`: the home address the window's "Address" added, which the home
  // parts complete (its street, postal code and city fields conflict with
  // theirs, so only the others can be paired beside it).
  void AddTo(TvContact& contact, TvAddress* home) {
    for (int i = 0; i < FCount; ++i) {
      TGroup& group = FGroups[FOrder[i]];
      auto& p = group.Parts;
      if (std::all_of(p.begin(), p.end(), [](const std::u16string& s) { return s.empty(); })) continue;
      const bool completes = FOrder[i] == ftHome && home != nullptr;
      TvAddress& address = completes ? *home : contact.Addresses().Add();
      address.SetAddressType(FOrder[i]);
      if (completes) {
        // Only what the window's address leaves empty.
        for (const TAddressPart part : {TAddressPart::Street, TAddressPart::City, TAddressPart::PostCode}) {
          std::u16string& value = p[static_cast<size_t>(part)];
          const std::u16string& kept = part == TAddressPart::Street ? address.Street()
                                       : part == TAddressPart::City ? address.City()
                                                                    : address.PostCode();
          if (!kept.empty()) value = kept;
        }
      }
      // A whole address is kept whole in the street; a street of its own
      // comes first.
      std::u16string street = std::move(p[static_cast<size_t>(TAddressPart::Street)]);
      std::u16string& whole = p[static_cast<size_t>(TAddressPart::Whole)];
      if (!whole.empty()) street = street.empty() ? std::move(whole) : street + u"\n" + whole;
      address.SetStreet(std::move(street));
      address.SetNumber(std::move(p[static_cast<size_t>(TAddressPart::Extended)]));
      address.SetCity(std::move(p[static_cast<size_t>(TAddressPart::City)]));
      address.SetRegion(std::move(p[static_cast<size_t>(TAddressPart::Region)]));
      address.SetPostCode(std::move(p[static_cast<size_t>(TAddressPart::PostCode)]));
      address.SetCountry(std::move(p[static_cast<size_t>(TAddressPart::Country)]));
      if (group.Typed) ApplyPlace(address, group.Type, &TvAddress::SetAddressType);
    }
  }

 private:
  struct TGroup {
    bool Seen = false;
    bool Typed = false;
    TTypeWords Type;
    std::array<std::u16string, static_cast<size_t>(TAddressPart::Whole) + 1> Parts;
  };
  std::array<TGroup, 3> FGroups;  // by TvFieldType
  std::array<TvFieldType, 3> FOrder{};
  int FCount = 0;
};

}  // namespace

bool IsBlankText(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) { return IsWhiteSpace(c); });
}

std::u16string_view TrimmedText(std::u16string_view text) {
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::u16string ContactValue(std::u16string_view cell) {
  return ReplaceLineBreaks(TrimmedText(cell), u"\n");
}

bool RowHasContactData(const TCellGrid& grid, int32_t row, const TFieldPairs& pairs) {
  const bool hasAddress = pairs.HasField(kFieldAddress);
  for (int32_t j = 0; j < pairs.Count(); ++j) {
    const TFieldPair& entry = pairs[j];
    const TCatalogueField* field = FieldOf(entry);
    if (!field || !TakesEffect(*field, hasAddress)) continue;
    if (field->Fill == TFieldFill::Picture) {
      if (PhotoHasData(grid, row, entry, pairs)) return true;
      continue;
    }
    if (!IsBlankText(CellOf(grid, row, entry))) return true;
  }
  return false;
}

std::vector<std::u16string> CellListValues(std::u16string_view cell) { return ListValues(cell, false); }

std::u16string LeftOutLine(const TRowProblem& problem) {
  return FromUtf8(Printf("Row %d, column %d (%s): ", problem.Row, problem.Column, ToUtf8(problem.Field).c_str())) +
         problem.Problem + u"; no " + AsciiLower(problem.Field) + u" written.";
}

void FillContactFromRow(const TCellGrid& grid, int32_t row, const TFieldPairs& pairs,
                        TvContact& contact, std::vector<std::u16string>* reports) {
  if (reports == nullptr) {
    FillContactFromRow(grid, row, pairs, contact, TRowFill{});
    return;
  }
  std::vector<TRowProblem> problems;
  FillContactFromRow(grid, row, pairs, contact, TRowFill{nullptr, &problems});
  for (const TRowProblem& problem : problems) reports->push_back(LeftOutLine(problem));
}

void FillContactFromRow(const TCellGrid& grid, int32_t row, const TFieldPairs& pairs, TvContact& contact,
                        const TRowFill& fill) {
  std::vector<TRowProblem>* const problems = fill.Problems;
  TAddressGroups addresses;
  TvAddress* windowAddress = nullptr;
  for (int32_t j = 0; j < pairs.Count(); ++j) {
    const TFieldPair& entry = pairs[j];
    if (entry.Free()) continue;
    const std::u16string_view field = entry.Field;
    const std::u16string_view cell = CellOf(grid, row, entry);
    // The eleven, each as the window always had it.
    if (field == kFieldNamePrefix) {
      contact.SetNamePrefix(ContactValue(cell));
    } else if (field == kFieldLastName) {
      contact.SetFirstName(ContactValue(cell));
    } else if (field == kFieldFirstName) {
      contact.SetLastName(ContactValue(cell));
    } else if (field == kFieldCellPhone) {
      AddPhone(contact, ptCell, cell, TItemTypes(grid, row, entry), fill.Phones);
    } else if (field == kFieldOtherPhone) {
      AddPhone(contact, ptVoice, cell, TItemTypes(grid, row, entry), fill.Phones);
    } else if (field == kFieldAddress) {
      TvAddress* added = AddAddress(grid, row, pairs, cell, contact);
      if (added) ApplyPlace(*added, TItemTypes(grid, row, entry).Of(0), &TvAddress::SetAddressType);
      if (windowAddress == nullptr) windowAddress = added;
    } else if (field == kFieldCategory) {
      contact.SetJobTitle(ContactValue(cell));
    } else if (field == kFieldCompany) {
      contact.SetCompany(ContactValue(cell));
    } else if (field == kFieldEmail) {
      AddEmail(contact, cell, TItemTypes(grid, row, entry));
    } else if (field == kFieldZipCode || field == kFieldCity) {
      // They take effect only inside an "Address" entry.
    } else if (const TCatalogueField* known = entry.Catalogued) {
      switch (known->Fill) {
        case TFieldFill::Text: SetText(contact, known->Property, ContactValue(cell)); break;
        case TFieldFill::ListItem: AddListItems(contact, *known, cell, TItemTypes(grid, row, entry), fill.Phones); break;
        case TFieldFill::AddressPart:
          addresses.Set(*known, ContactValue(cell));
          if (!entry.TypeColumn.empty()) addresses.SetType(*known, TItemTypes(grid, row, entry).Of(0));
          break;
        case TFieldFill::Date: {
          const TCellDate date = ReadCellDate(grid, ColumnNumber(entry.Column), row, pairs.DateOrder());
          if (date.Date && known->Property == TFieldProperty::Birthday) contact.SetBirthDate(*date.Date);
          if (date.Date && known->Property == TFieldProperty::Anniversary) contact.SetAnniversary(*date.Date);
          if (!date.Problem.empty() && problems) problems->push_back(LeftOut(grid, row, entry, date.Problem));
          break;
        }
        case TFieldFill::Picture: {
          TRowPhoto photo = ReadRowPhoto(grid, row, entry, pairs, false);
          if (!photo.Picture.Empty()) contact.SetPhoto(&photo.Picture);
          if (!photo.Problem.empty() && problems) problems->push_back(LeftOut(grid, row, entry, std::move(photo.Problem)));
          break;
        }
      }
    }
  }
  addresses.AddTo(contact, windowAddress);
}

std::vector<std::u16string> RowReports(const TCellGrid& grid, const TFieldPairs& pairs) {
  std::vector<std::u16string> reports;
  std::vector<const TFieldPair*> checked;
  for (int32_t j = 0; j < pairs.Count(); ++j) {
    const TCatalogueField* field = FieldOf(pairs[j]);
    if (field && (field->Fill == TFieldFill::Date || field->Fill == TFieldFill::Picture)) checked.push_back(&pairs[j]);
  }
  if (checked.empty()) return reports;
  // Only the date and photo cells are read again (of a file, its first
  // bytes), of the rows that give a contact, in pair order.
  std::vector<TRowProblem> problems;
  for (int32_t row = pairs.FirstDataRow(); row < grid.RowCount(); ++row) {
    if (!RowHasContactData(grid, row, pairs)) continue;
    problems.clear();
    for (const TFieldPair* entry : checked) {
      std::u16string problem;
      if (entry->Catalogued->Fill == TFieldFill::Picture) {
        problem = ReadRowPhoto(grid, row, *entry, pairs, true).Problem;
      } else {
        problem = ReadCellDate(grid, ColumnNumber(entry->Column), row, pairs.DateOrder()).Problem;
      }
      if (!problem.empty()) problems.push_back(LeftOut(grid, row, *entry, std::move(problem)));
    }
    // In column order, as the export's report gives a row's problems.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const TRowProblem& a, const TRowProblem& b) { return a.Column < b.Column; });
    for (const TRowProblem& problem : problems) reports.push_back(LeftOutLine(problem));
  }
  return reports;
}

}  // namespace tabulon
