// What each target makes of a contact before it is written: its version,
// the phone kinds it keeps, what basic leaves out; and Outlook's CSV
// record, read back field by field.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <cstdio>
#include <jpeglib.h>

#include "app/ExportTarget.h"
#include "app/JpegPhoto.h"
#include "app/OutlookCsv.h"
#include "platform/TextEncoding.h"
#include "tests/support/PngBytes.h"
#include "vcard/Contact.h"

namespace tabulon {
namespace {

TEST(ExportTarget, VersionOfEachTarget) {
  using T = TExportTarget;
  const struct {
    T target;
    std::optional<TvCardVersion> chosen, written;
  } kCases[] = {
      {T::Generic, vv21, vv21},       {T::Generic, vv40, vv40},    {T::Generic, std::nullopt, std::nullopt},
      {T::CardDav, vv40, vv40},       {T::CardDav, vv30, vv30},    {T::CardDav, vv21, vv30},
      {T::CardDav, std::nullopt, vv30}, {T::ICloud, vv40, vv30},   {T::Google, vv21, vv30},
      {T::Outlook, vv30, vv21},       {T::Basic, vv40, vv21},
  };
  for (const auto& c : kCases) {
    // Several rows share a target, so a failure shows the target's name and the expected values
    // tell the row.
    SCOPED_TRACE(std::string(ExportTargetName(c.target)));
    EXPECT_EQ(TargetVersion(c.target, c.chosen), c.written);
  }
}

// Default-built settings with the Outlook target give CSV, so their layout is not per contact. A
// file per contact turns CSV off.
TEST(ExportTarget, OutlookWritesCsvUnlessAFilePerContact) {
  TExportSettings settings;
  settings.Target = TExportTarget::Outlook;
  EXPECT_TRUE(WritesOutlookCsv(settings));
  settings.Layout = TFileLayout::PerContact;
  EXPECT_FALSE(WritesOutlookCsv(settings));
  // The layout goes back to Single so that only the target can explain the false result for
  // Google.
  settings.Target = TExportTarget::Google;
  settings.Layout = TFileLayout::Single;
  EXPECT_FALSE(WritesOutlookCsv(settings));
}

// Adds a phone with the given number, kinds and place. The place counts as written only when it is
// not ftOther, so a call without a place leaves the field type unwritten.
TvPhone& AddPhone(TvContact& c, std::u16string number, TvPhoneTypes kinds,
                  TvFieldType place = ftOther) {
  TvPhone& phone = c.PhoneNumbers().Add();
  phone.SetPhoneNumber(std::move(number));
  phone.SetPhoneType(kinds);
  phone.SetFieldType(place);
  phone.SetFieldTypeWritten(place != ftOther);
  return phone;
}

// A contact of every field: what basic keeps of it is names and phones,
// each on one line.
void FillEveryField(TvContact& c) {
  // The line break checks that Basic joins lines with a space: "Ann\nMarie" must become "Ann
  // Marie".
  c.SetFirstName(u"Ann\nMarie");
  c.SetLastName(u"Lee");
  c.SetNickName(u"Annie");
  c.SetCompany(u"Acme");
  c.SetDepartment(u"Sales");
  c.SetJobTitle(u"Boss");
  c.SetBirthDate({1980, 3, 22});
  c.SetAnniversary({2000, 1, 1});
  c.SetWebsiteURL(u"http://a.example");
  c.Websites().Add().SetURL(u"http://b.example");
  c.Emails().Add().SetEmailAddress(u"ann@example.com");
  c.Addresses().Add().SetCity(u"Paris");
  c.Categories().Add(u"Friends");
  c.Note().SetText(u"A note");
  c.GeoLocation().SetLatitude(48.8);
  c.GeoLocation().SetLongitude(2.3);
  c.SetPhotoStr(u"/9j/");
  // A CR LF pair must become one space, giving "+33 1 44", not two spaces.
  AddPhone(c, u"+33 1\r\n44", {ptCell});
}

TEST(ExportTarget, BasicKeepsNamesAndPhonesOnOneLine) {
  TvContact c;
  FillEveryField(c);
  // Shaping changes the contact in place, so every check below reads the same object.
  ShapeContactForTarget(TExportTarget::Basic, c);
  EXPECT_EQ(c.FirstName(), u"Ann Marie");
  EXPECT_EQ(c.LastName(), u"Lee");
  ASSERT_EQ(c.PhoneNumbers().Count(), 1);
  EXPECT_EQ(c.PhoneNumbers().GetItem(0).PhoneNumber(), u"+33 1 44");
  EXPECT_EQ(c.NickName(), u"");
  EXPECT_EQ(c.Company(), u"");
  EXPECT_EQ(c.Department(), u"");
  EXPECT_EQ(c.JobTitle(), u"");
  EXPECT_TRUE(c.BirthDate().Empty());
  EXPECT_TRUE(c.Anniversary().Empty());
  EXPECT_EQ(c.WebsiteURL(), u"");
  EXPECT_EQ(c.Websites().Count(), 0);
  EXPECT_EQ(c.Emails().Count(), 0);
  EXPECT_EQ(c.Addresses().Count(), 0);
  EXPECT_EQ(c.Categories().Count(), 0);
  // A note counts as removed when it has no parts left, not only when its text is blank.
  EXPECT_EQ(c.Note().Count(), 0);
  // Only the latitude is checked, as the sign that the geolocation was cleared.
  EXPECT_EQ(c.GeoLocation().Latitude(), 0);
  EXPECT_EQ(c.PhotoStr(), u"");
}

// A row of a company alone stays listed by it on the phone.
TEST(ExportTarget, BasicNamesACompanyContactByTheCompany) {
  // A contact with no name parts, only a company, is given the company as its full name, with the
  // line joined, and the company field is emptied.
  TvContact c;
  c.SetCompany(u"Acme\nWidgets");
  AddPhone(c, u"555", {ptVoice});
  ShapeContactForTarget(TExportTarget::Basic, c);
  EXPECT_EQ(c.FullName(), u"Acme Widgets");
  EXPECT_EQ(c.Company(), u"");
}

// Each phone is placed at ftWork so the test can show that shaping changes only the kinds and
// keeps the place.
TEST(ExportTarget, PhoneKindsPerTarget) {
  using T = TExportTarget;
  const struct {
    T target;
    TvPhoneTypes before, after;
  } kCases[] = {
      // Google maps CELL, FAX and PAGER; a voice line is told by its place.
      {T::Google, {ptCell, ptVoice}, {ptCell}},
      {T::Google, {ptVoice}, {}},
      {T::Google, {ptFax, ptText}, {ptFax}},
      {T::Google, {ptPager, ptVideo, ptTextPhone}, {ptPager}},
      // Outlook says VOICE of a mobile.
      {T::Outlook, {ptCell}, {ptCell, ptVoice}},
      {T::Outlook, {ptFax}, {ptFax}},
      // The others keep the kinds.
      {T::ICloud, {ptCell, ptText}, {ptCell, ptText}},
      {T::CardDav, {ptVideo}, {ptVideo}},
      {T::Generic, {ptCell}, {ptCell}},
  };
  for (const auto& c : kCases) {
    // Rows share targets, so the trace adds the raw byte of the kinds before shaping to tell them
    // apart.
    SCOPED_TRACE(std::string(ExportTargetName(c.target)) + " " + std::to_string(c.before.Byte()));
    TvContact contact;
    AddPhone(contact, u"555", c.before, ftWork);
    ShapeContactForTarget(c.target, contact);
    EXPECT_EQ(contact.PhoneNumbers().GetItem(0).PhoneType(), c.after);
    // For every target the place must still be ftWork after the kinds are mapped.
    EXPECT_EQ(contact.PhoneNumbers().GetItem(0).FieldType(), ftWork);
  }
}

// ---- Outlook's CSV ----

// The fields of one CSV record as RFC 4180 reads them.
std::vector<std::string> Fields(const std::string& record) {
  // Reads one record. Inside quotes, a doubled quote gives one quote, and commas and line breaks
  // are kept. Outside quotes, a comma ends a field and CR LF ends the record. For example, `"a
  // ""b""",c` + CR LF gives `a "b"` and `c`.
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (size_t i = 0; i < record.size(); ++i) {
    const char c = record[i];
    // The bound on i + 1 stops the lookahead from reading past the end when a quote is the last
    // character.
    if (quoted && c == '"' && i + 1 < record.size() && record[i + 1] == '"') {
      field += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == ',') {
      fields.push_back(std::move(field));
      field.clear();
    } else if (!quoted && c == '\r' && record.compare(i, 2, "\r\n") == 0) {
      break;
    } else {
      field += c;
    }
  }
  // The last field is pushed after the loop, so an empty record still gives one empty field.
  fields.push_back(std::move(field));
  return fields;
}

// The contact's record as header -> value, for the headers given.
std::string Column(const std::vector<std::string>& fields, std::string_view header) {
  // The header's index in OutlookCsvHeaders picks the field. The two bracketed results tell a
  // short record apart from an unknown header, and neither can match a value the tests expect.
  const auto headers = OutlookCsvHeaders();
  for (size_t i = 0; i < headers.size(); ++i)
    if (headers[i] == header) return i < fields.size() ? fields[i] : "(missing)";
  return "(no such header)";
}

TEST(OutlookCsv, HeaderRecordIsOutlooksWithByteOrderMark) {
  std::string out;
  AppendOutlookCsvHeader(out);
  // rfind at position 0 tests for a prefix: the header must start with the UTF-8 byte order mark
  // EF BB BF.
  ASSERT_EQ(out.rfind("\xEF\xBB\xBF", 0), 0u);
  ASSERT_EQ(out.substr(out.size() - 2), "\r\n");
  // The three mark bytes are dropped before parsing, or the first header would carry them and not
  // match.
  const std::vector<std::string> fields = Fields(out.substr(3));
  const auto headers = OutlookCsvHeaders();
  ASSERT_EQ(fields.size(), headers.size());
  for (size_t i = 0; i < fields.size(); ++i) EXPECT_EQ(fields[i], headers[i]);
  // These columns must exist, wherever they stand in the order.
  for (const char* header :
       {"First Name", "Middle Name", "Last Name", "Title", "Suffix", "Company", "Department",
        "Job Title", "Business Street", "Business City", "Business State", "Business Postal Code",
        "Business Country/Region", "Home Street", "E-mail Address", "E-mail 2 Address",
        "E-mail 3 Address", "Mobile Phone", "Business Phone", "Home Phone", "Business Fax",
        "Birthday", "Notes", "Web Page", "Categories"})
    EXPECT_NE(Column(fields, header), "(no such header)") << header;
}

// The values include quotes, commas, semicolons, line breaks and non-ASCII text, so the checks
// cover both the column each value goes to and the quoting.
TEST(OutlookCsv, EachFieldInItsColumn) {
  TvContact c;
  c.SetNamePrefix(u"Dr");
  c.SetFirstName(u"José");
  c.SetMiddleName(u"M");
  // The embedded quotes must come back whole after the writer doubles them and Fields undoes it.
  c.SetLastName(u"García \"Pepe\"");
  c.SetNameSuffix(u"Jr");
  c.SetCompany(u"Smith, Jones; LLP");
  c.SetDepartment(u"Sales");
  c.SetJobTitle(u"Boss");
  c.SetProfession(u"Lawyer");
  c.SetBirthDate({1970, 6, 15});
  c.SetAnniversary({0, 2, 29});  // no year: Outlook keeps whole dates only
  // A line break in the note is expected back as CR LF, as "One\r\nTwo".
  c.Note().SetText(u"One\nTwo");
  c.Categories().Add(u"VIP");
  c.Categories().Add(u"Friends");
  c.Websites().Add().SetURL(u"http://home.example");
  AddPhone(c, u"1", {ptVoice}, ftWork);
  AddPhone(c, u"2", {ptVoice}, ftWork);
  AddPhone(c, u"3", {ptVoice}, ftWork);  // Business Phone 2 taken: Other Phone
  // A mobile with no place goes to Mobile Phone. Faxes go to Business Fax or Home Fax by their
  // place, a home voice line to Home Phone, and the pager to Pager.
  AddPhone(c, u"4", {ptCell});
  AddPhone(c, u"5", {ptFax}, ftWork);
  AddPhone(c, u"6", {ptFax}, ftHome);
  AddPhone(c, u"7", {ptVoice}, ftHome);
  AddPhone(c, u"8", {ptPager});
  // There are four addresses but only three e-mail columns, so the fourth must not appear anywhere
  // in the output.
  for (const char16_t* address : {u"a@x.example", u"b@x.example", u"c@x.example", u"d@x.example"})
    c.Emails().Add().SetEmailAddress(address);
  TvAddress& work = c.Addresses().Add();
  work.SetAddressType(ftWork);
  work.SetStreet(u"1 Main St\nFloor 2");
  work.SetNumber(u"Suite 4");
  work.SetCity(u"Austin");
  work.SetRegion(u"TX");
  work.SetPostCode(u"78701");
  work.SetCountry(u"USA");
  work.SetPOBox(u"PO 9");
  // A second work address is not written: Dallas must be absent. With no ftOther address, Other
  // City stays empty.
  TvAddress& secondWork = c.Addresses().Add();
  secondWork.SetAddressType(ftWork);
  secondWork.SetCity(u"Dallas");
  TvAddress& home = c.Addresses().Add();
  home.SetAddressType(ftHome);
  home.SetCity(u"Paris");

  std::string out;
  AppendOutlookCsvRecord(c, out);
  ASSERT_EQ(out.substr(out.size() - 2), "\r\n");
  const std::vector<std::string> f = Fields(out);
  ASSERT_EQ(f.size(), OutlookCsvHeaders().size());
  // The birthday comes out as month/day/year, 6/15/1970, and the categories are joined with ';'.
  // The street's line break becomes CR LF, and the house number goes to Business Street 2.
  const std::vector<std::pair<std::string_view, std::string>> kWant = {
      {"Title", "Dr"}, {"First Name", "José"}, {"Middle Name", "M"},
      {"Last Name", "García \"Pepe\""}, {"Suffix", "Jr"}, {"Company", "Smith, Jones; LLP"},
      {"Department", "Sales"}, {"Job Title", "Boss"}, {"Profession", "Lawyer"},
      {"Birthday", "6/15/1970"}, {"Anniversary", ""}, {"Notes", "One\r\nTwo"},
      {"Categories", "VIP;Friends"}, {"Web Page", "http://home.example"},
      {"Business Phone", "1"}, {"Business Phone 2", "2"}, {"Other Phone", "3"},
      {"Mobile Phone", "4"}, {"Business Fax", "5"}, {"Home Fax", "6"}, {"Home Phone", "7"},
      {"Pager", "8"}, {"E-mail Address", "a@x.example"}, {"E-mail Type", "SMTP"},
      {"E-mail 2 Address", "b@x.example"}, {"E-mail 3 Address", "c@x.example"},
      {"Business Street", "1 Main St\r\nFloor 2"}, {"Business Street 2", "Suite 4"},
      {"Business City", "Austin"}, {"Business State", "TX"}, {"Business Postal Code", "78701"},
      {"Business Country/Region", "USA"}, {"Business Address PO Box", "PO 9"},
      {"Home City", "Paris"}, {"Other City", ""},
  };
  for (const auto& [header, value] : kWant) EXPECT_EQ(Column(f, header), value) << header;
  EXPECT_EQ(out.find("d@x.example"), std::string::npos);
  EXPECT_EQ(out.find("Dallas"), std::string::npos);
}

}  // namespace
}  // namespace tabulon

namespace tabulon {
namespace {

// ---- icloud's JPEG photos ----

// 32 x 32 pixels in four squares of 16 (one JPEG block of colour each,
// so that JPEG does not blend them): red, transparent; blue,
// half-transparent green.
std::string Squares() {
  // Each colour is four RGBA bytes. The length is given because the bytes hold NULs, where a
  // C-string constructor would stop.
  const std::string red("\xFF\0\0\xFF", 4), clear("\0\0\0\0", 4);
  const std::string blue("\0\0\xFF\xFF", 4), green("\0\xFF\0\x80", 4);
  std::string rows;
  for (int y = 0; y < 32; ++y) {
    // Each row is 1 filter byte plus 32 × 4 pixel bytes, 129 bytes in all, so 32 rows make 4128
    // bytes.
    rows += '\0';  // filter: none
    for (int x = 0; x < 32; ++x) rows += y < 16 ? (x < 16 ? red : clear) : (x < 16 ? blue : green);
  }
  return test::Png(32, 32, rows);
}

TEST(ExportTarget, ICloudMakesAPngPhotoJpeg) {
  TvContact c;
  TPicture png;
  png.SetImage(Squares(), ikPNG);
  c.SetPhoto(&png);
  ShapeContactForTarget(TExportTarget::ICloud, c);
  ASSERT_EQ(c.Photo().Kind(), ikJPEG);
  // FF D8 FF opens every JPEG (the start-of-image marker), so the bytes, not only the kind, must
  // have been converted.
  EXPECT_EQ(c.Photo().Bytes().rfind("\xFF\xD8\xFF", 0), 0u);
  EXPECT_EQ(c.PhotoType(), itJPEG);
  // Other targets keep it.
  TvContact google;
  google.SetPhoto(&png);
  ShapeContactForTarget(TExportTarget::Google, google);
  EXPECT_EQ(google.Photo().Kind(), ikPNG);
}

// The JPEG's pixels, decoded by libjpeg, as RGB rows.
std::vector<uint8_t> JpegPixels(const std::string& jpeg, JDIMENSION& width, JDIMENSION& height) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
  jpeg_read_header(&info, TRUE);
  // The output is asked for in RGB, so each pixel is three bytes. The buffer size, width × height
  // × 3, depends on this.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  width = info.output_width;
  height = info.output_height;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
  // Each call reads one scanline, into the row that starts at output_scanline × width × 3.
  while (info.output_scanline < height) {
    JSAMPROW row = pixels.data() + static_cast<size_t>(info.output_scanline) * width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  // Finishing and then destroying the decompressor releases libjpeg's memory before the pixels are
  // returned.
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return pixels;
}

TEST(JpegPhoto, TransparencyIsLaidOverWhite) {
  const std::optional<std::string> jpeg = PngAsJpeg(Squares());
  ASSERT_TRUE(jpeg);
  JDIMENSION width = 0, height = 0;
  const std::vector<uint8_t> p = JpegPixels(*jpeg, width, height);
  ASSERT_EQ(width, 32u);
  ASSERT_EQ(height, 32u);
  const struct {
    const char* name;
    size_t x, y;
    int r, g, b;
  } kWant[] = {{"red", 8, 8, 255, 0, 0}, {"transparent: white", 24, 8, 255, 255, 255},
               {"blue", 8, 24, 0, 0, 255},
               // Laid over in linear light, as libpng does: half of white
               // is sRGB 186, not 127.
               {"half green over white", 24, 24, 186, 255, 186}};
  for (const auto& w : kWant) {
    SCOPED_TRACE(w.name);
    // The sample points sit at the centres of the 16-pixel squares, away from the edges. For
    // example, (24, 8) gives (8 × 32 + 24) × 3 = 840.
    const size_t at = (w.y * width + w.x) * 3;
    // JPEG is lossy: a few steps off.
    EXPECT_NEAR(p[at], w.r, 8);
    EXPECT_NEAR(p[at + 1], w.g, 8);
    EXPECT_NEAR(p[at + 2], w.b, 8);
  }
}

// A PNG that is broken, or claims more pixels than a photo has, is left
// as it is rather than decoded.
TEST(JpegPhoto, RefusesWhatIsNoPhotoToDecode) {
  const std::string good = Squares();
  // The sizes are claimed in the PNG header while only 10 bytes of pixel data follow. The 64 × 64
  // case has a small size but too little data.
  const struct {
    const char* name;
    std::string bytes;
  } kCases[] = {
      {"empty", ""},
      {"signature only", good.substr(0, 8)},
      {"cut in its pixels", good.substr(0, good.size() - 20)},
      {"100000 x 100000", test::Png(100000, 100000, std::string(10, '\0'))},
      {"4097 x 4097", test::Png(4097, 4097, std::string(10, '\0'))},
      {"pixels missing", test::Png(64, 64, std::string(10, '\0'))},
  };
  // Each bad input must give no value rather than an empty string.
  for (const auto& c : kCases) EXPECT_FALSE(PngAsJpeg(c.bytes)) << c.name;
}

}  // namespace
}  // namespace tabulon
