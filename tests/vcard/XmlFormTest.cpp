/*
 * Checks the XML form of a contact's e-mail, phone and address collections. ToXml writes a
 * webdavcollection document, and Structure flattens that document into one path-like string so a
 * whole document compares as a single value. LoadFromXml reads such documents back. The round
 * trip, the parameterised load cases and the error tests show which element names count and how
 * booleans and types are read. They also show that a load first empties its collection, so items
 * read before a failure stay. The last test repeats the boolean reads under a decimal-comma
 * locale.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <clocale>
#include <string>

#include "VCardTestSupport.h"
#include "platform/TextEncoding.h"
#include "vcard/Contact.h"
#include "vcard/Errors.h"

namespace tabulon {
namespace {

// The element structure of a document: each element's name, and the text
// of those that hold text, in document order.
std::string Structure(std::u16string_view xml) {
  pugi::xml_document doc;
  // The documents are UTF-16; pugixml is given their UTF-8 bytes, so non-ASCII text such as
  // "Orléans" shows in the result as UTF-8.
  const std::string utf8 = test::Utf8(xml);
  // parse_ws_pcdata_single keeps a text node made only of whitespace when it is an element's sole
  // child, so a field holding " " still shows as "= " instead of vanishing.
  EXPECT_TRUE(doc.load_buffer(utf8.data(), utf8.size(), pugi::parse_default | pugi::parse_ws_pcdata_single));
  std::string out;
  // The walker visits every node depth-first in document order. Nesting is not marked, so a
  // repeated "/email" means a sibling item, and an element with no "=" after it is an empty field.
  struct Walker : pugi::xml_tree_walker {
    std::string* out;
    bool for_each(pugi::xml_node& node) override {
      if (node.type() == pugi::node_element) *out += std::string("/") + node.name();
      if (node.type() == pugi::node_pcdata) *out += std::string("=") + node.value();
      // Returning true lets the traversal go on through the whole tree.
      return true;
    }
  } walker;
  walker.out = &out;
  doc.traverse(walker);
  return out;
}

TEST(XmlForm, EmailsDocument) {
  TvContact c;
  TvEmail& e = c.Emails().Add();
  e.SetEmailAddress(u"ann@work.example");
  e.SetEmailType(ftWork);
  e.SetPreferred(true);
  c.Emails().Add().SetEmailType(ftOther);
  // Preferred is written as -1 for true and 0 for false, and the type as an upper-case word. The
  // second e-mail only had its type set, so its address element is empty.
  EXPECT_EQ(Structure(c.Emails().ToXml()),
            "/webdavcollection/emails/email/emailaddress=ann@work.example/emailtype=WORK/preferred=-1"
            "/email/emailaddress/emailtype=OTHER/preferred=0");
  TvContact none;
  // A contact with no e-mails still gets the root and an empty emails element.
  EXPECT_EQ(Structure(none.Emails().ToXml()), "/webdavcollection/emails");
}

TEST(XmlForm, PhonesAndAddressesDocuments) {
  TvContact c;
  TvPhone& p = c.PhoneNumbers().Add();
  p.SetPhoneNumber(u"123");
  p.SetPhoneType({ptCell, ptTextPhone});
  p.SetFieldType(ftWork);
  // Each phone type is its own flag element. Only cell and text-phone were set, so only those read
  // -1.
  EXPECT_EQ(Structure(c.PhoneNumbers().ToXml()),
            "/webdavcollection/phones/phone/phonenumber=123/preferred=0/fieldtype=WORK/istext=0"
            "/isvoice=0/isfax=0/iscell=-1/isvideo=0/ispager=0/istextphone=-1");
  TvAddress& a = c.Addresses().Add();
  a.SetStreet(u"Rue");
  a.SetCity(u"Orléans");
  a.SetPOBox(u"B");
  a.MailingLabel().Add(u"x");
  // Unset fields appear as empty elements and the address type reads HOME without being set. Each
  // mailing-label line is followed by "\r\n", so the one line "x" reads "x\r\n".
  EXPECT_EQ(Structure(c.Addresses().ToXml()),
            "/webdavcollection/addresses/address/street=Rue/country/number/postcode/city=Orléans"
            "/region/addresstype=HOME/mailinglabel=x\r\n/preferred=0/pobox=B");
}

TEST(XmlForm, RoundTripsEveryField) {
  TvContact c;
  TvEmail& e = c.Emails().Add();
  // The address holds "<" "&" ">", which must be escaped in the document and unescaped on reading.
  e.SetEmailAddress(u"zoé@example.org <&>");
  e.SetEmailType(ftOther);
  e.SetPreferred(true);
  TvPhone& p = c.PhoneNumbers().Add();
  p.SetPhoneNumber(u"+33 1");
  p.SetPhoneType(TvPhoneTypes::FromByte(0x55));
  p.SetFieldType(ftWork);
  p.SetPreferred(true);
  TvAddress& a = c.Addresses().Add();
  a.SetPOBox(u"PB");
  a.SetNumber(u"3\r\n4");
  a.SetStreet(u"Тверская");
  // A city of one space, a CR/LF in the number, and a lone "\r" and "\n" in the region must all
  // come back unchanged.
  a.SetCity(u" ");
  a.SetRegion(u"R\rS\nT");
  a.SetPostCode(u"45000");
  a.SetCountry(u"F");
  a.SetAddressType(ftWork);
  a.SetPreferred(true);
  a.MailingLabel().Add(u"l1");
  a.MailingLabel().Add(u"l2");

  // A fresh contact; each collection is loaded from the document its own counterpart wrote.
  TvContact back;
  back.Emails().LoadFromXml(c.Emails().ToXml());
  back.PhoneNumbers().LoadFromXml(c.PhoneNumbers().ToXml());
  back.Addresses().LoadFromXml(c.Addresses().ToXml());
  const TvEmail& e2 = back.Emails().GetEmail(0);
  EXPECT_EQ(e2.EmailAddress(), e.EmailAddress());
  EXPECT_EQ(e2.EmailType(), ftOther);
  EXPECT_TRUE(e2.Preferred());
  const TvPhone& p2 = back.PhoneNumbers().GetItem(0);
  EXPECT_EQ(p2.PhoneNumber(), p.PhoneNumber());
  EXPECT_EQ(p2.PhoneType(), p.PhoneType());
  EXPECT_EQ(p2.FieldType(), ftWork);
  EXPECT_TRUE(p2.Preferred());
  const TvAddress& a2 = back.Addresses().GetItem(0);
  // The pointers to members let one loop compare the seven text fields.
  for (auto field : {&TvAddress::POBox, &TvAddress::Number, &TvAddress::Street, &TvAddress::City,
                     &TvAddress::Region, &TvAddress::PostCode, &TvAddress::Country})
    EXPECT_EQ((a2.*field)(), (a.*field)());
  EXPECT_EQ(a2.AddressType(), ftWork);
  EXPECT_TRUE(a2.Preferred());
  // The mailing label compares as a whole list, so both lines and their order must survive.
  EXPECT_EQ(a2.MailingLabel(), a.MailingLabel());
}

// One load case: name is the test name, xml is read into both phones and e-mails, and check
// inspects the result.
struct LoadCase {
  const char* name;
  std::u16string xml;
  std::function<void(const TvContact&)> check;
};

// Lets googletest print a failing case by its name instead of its bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class XmlLoad : public testing::TestWithParam<LoadCase> {};

// One item is added to each collection first, so every case also shows that LoadFromXml drops what
// was there before reading.
TEST_P(XmlLoad, Reads) {
  TvContact c;
  c.Emails().Add();
  c.PhoneNumbers().Add();
  // Both collections read the same document, and each takes only its own elements.
  c.PhoneNumbers().LoadFromXml(GetParam().xml);
  c.Emails().LoadFromXml(GetParam().xml);
  GetParam().check(c);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XmlLoad,
    testing::Values(
        LoadCase{"PhoneFlags",
                 u"<webdavcollection><phones><phone><iscell>-1</iscell><isvoice>0</isvoice>"
                 u"<isfax>True</isfax><ispager>false</ispager><isvideo> 2 </isvideo></phone></phones>"
                 u"</webdavcollection>",
                 [](const TvContact& c) {
                   // "-1", "True" and " 2 " read as set; "0" and "false" read as clear. That
                   // leaves cell, fax and video. No field type was given, so it reads as ftHome.
                   ASSERT_EQ(c.PhoneNumbers().Count(), 1);
                   EXPECT_EQ(c.PhoneNumbers().GetItem(0).PhoneType(), TvPhoneTypes({ptCell, ptFax, ptVideo}));
                   EXPECT_EQ(c.PhoneNumbers().GetItem(0).FieldType(), ftHome);
                   // The document has no emails element, yet the e-mail added beforehand is gone.
                   EXPECT_EQ(c.Emails().Count(), 0);
                 }},
        LoadCase{"FieldTypesByContainment",
                 u"<any><emails><email><emailtype>home</emailtype></email>"
                 u"<email><emailtype>x400</emailtype></email><email><emailtype>Work</emailtype></email>"
                 u"</emails></any>",
                 [](const TvContact& c) {
                   // The root may have any name. Type words match without regard to case, and the
                   // unknown "x400" becomes ftOther.
                   ASSERT_EQ(c.Emails().Count(), 3);
                   EXPECT_EQ(c.Emails().GetEmail(0).EmailType(), ftHome);
                   EXPECT_EQ(c.Emails().GetEmail(1).EmailType(), ftOther);
                   EXPECT_EQ(c.Emails().GetEmail(2).EmailType(), ftWork);
                 }},
        LoadCase{"NamesAreCaseSensitive",
                 u"<r><Emails><email/></Emails><emails><Email/><EMAIL/>"
                 u"<email><EmailAddress>x</EmailAddress></email></emails></r>",
                 [](const TvContact& c) {
                   // Only the lower-case "emails" and "email" count, so one item is read. Its
                   // "EmailAddress" element is ignored, leaving the address empty.
                   ASSERT_EQ(c.Emails().Count(), 1);
                   EXPECT_EQ(c.Emails().GetEmail(0).EmailAddress(), u"");
                 }},
        LoadCase{"LocalNamesWithPrefixes",
                 u"<d:r xmlns:d='urn:x'><d:emails><d:email><d:emailaddress>a@b</d:emailaddress>"
                 u"</d:email></d:emails></d:r>",
                 [](const TvContact& c) {
                   // Namespace prefixes are dropped, and the elements match by their local names.
                   ASSERT_EQ(c.Emails().Count(), 1);
                   EXPECT_EQ(c.Emails().GetEmail(0).EmailAddress(), u"a@b");
                 }},
        LoadCase{"EmptyTextEmpties", u"",
                 [](const TvContact& c) {
                   // Empty text is no error; it leaves both collections empty.
                   EXPECT_EQ(c.Emails().Count(), 0);
                   EXPECT_EQ(c.PhoneNumbers().Count(), 0);
                 }}),
    [](const auto& instance) { return instance.param.name; });

// The unclosed document throws, but only after the collection has been emptied, so the item added
// before is gone.
TEST(XmlForm, MalformedXmlIsAnErrorAfterEmptying) {
  TvContact c;
  c.Emails().Add();
  EXPECT_THROW(c.Emails().LoadFromXml(u"<webdavcollection><emails>"), EvCardError);
  EXPECT_EQ(c.Emails().Count(), 0);
}

// The first item's "1" reads as preferred. "yes" throws while the second item is read, yet that
// item was already added, so two remain.
TEST(XmlForm, BadBooleanKeepsTheItemsBeforeIt) {
  TvContact c;
  EXPECT_THROW(c.Emails().LoadFromXml(u"<r><emails><email><preferred>1</preferred></email>"
                                      u"<email><preferred>yes</preferred></email></emails></r>"),
               EvCardError);
  ASSERT_EQ(c.Emails().Count(), 2);
  EXPECT_TRUE(c.Emails().GetEmail(0).Preferred());
}

// The window's toolkit puts the process in the user's numeric locale; a
// number in the XML form still reads with "." as its decimal point.
TEST(XmlForm, NumbersReadTheSameUnderADecimalCommaLocale) {
  // The name is copied because the string setlocale returns may be changed by the next call.
  const std::string before = setlocale(LC_NUMERIC, nullptr);
  ASSERT_NE(setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr) << "scripts/bootstrap installs locales-all";
  TvContact c;
  struct Case { const char16_t* text; bool ok; bool preferred; };
  // Any number reads as a boolean, with zero as false: "0.5" and "-1e-3" are true and "+0.0"
  // false. "0,5", "inf" and "+-1" throw even with the locale's decimal comma.
  for (const Case& k : {Case{u"0.5", true, true}, Case{u"+0.0", true, false}, Case{u"-1e-3", true, true},
                        Case{u"0,5", false, false}, Case{u"inf", false, false}, Case{u"+-1", false, false}}) {
    const std::u16string xml = u"<r><emails><email><preferred>" + std::u16string(k.text) +
                               u"</preferred></email></emails></r>";
    if (k.ok) {
      // The same contact is reused; each load replaces the previous case's items.
      c.Emails().LoadFromXml(xml);
      EXPECT_EQ(c.Emails().GetEmail(0).Preferred(), k.preferred) << ToUtf8(k.text);
    } else {
      EXPECT_THROW(c.Emails().LoadFromXml(xml), EvCardError) << ToUtf8(k.text);
    }
  }
  // Restores the locale saved at the start.
  setlocale(LC_NUMERIC, before.c_str());
}

}  // namespace
}  // namespace tabulon
