// Reads a .vcf file with KDE's contact library (the parser of KAddressBook
// and KMail) and prints, one JSON object per contact, the fields beyond the
// names, organisation, title, phones, e-mails and addresses: nickname,
// middle name, suffix, department, role, birthday, anniversary, websites,
// note, categories, the types of phones, e-mails, addresses and
// websites, and an embedded photo as "kind:base64 of its bytes" (kind as
// the library names it; a photo kept as a reference as "url:" and the
// first 40 characters of its address). Dates are "YYYY-MM-DD", or "--MM-DD" for a date
// without a year.
#include <KContacts/Addressee>
#include <KContacts/VCardConverter>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

// The library keeps a date without a year (--MMDD) in the year -1.
QString DateText(const QDate& date) {
  if (!date.isValid()) return {};
  if (date.year() == -1) return date.toString(QStringLiteral("'--'MM-dd"));
  return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// The type words of a flag set, in the order of the table.
template <class Flags>
QJsonArray Words(Flags flags, std::initializer_list<std::pair<int, const char*>> table) {
  QJsonArray words;
  for (const auto& [bit, word] : table)
    if (int(flags) & bit) words.append(QString::fromLatin1(word));
  return words;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) return 2;
  QFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::ReadOnly)) return 2;
  KContacts::VCardConverter converter;
  for (const KContacts::Addressee& a : converter.parseVCards(file.readAll())) {
    QJsonObject o;
    o["nickname"] = a.nickName();
    o["middle"] = a.additionalName();
    o["suffix"] = a.suffix();
    o["org"] = a.organization();
    o["department"] = a.department();
    o["title"] = a.title();
    o["role"] = a.role();
    o["birthday"] = DateText(a.birthday().date());
    o["anniversary"] = DateText(a.anniversary());
    o["note"] = a.note();
    o["categories"] = QJsonArray::fromStringList(a.categories());
    const KContacts::Picture photo = a.photo();
    o["photo"] = photo.isIntern() && !photo.rawData().isEmpty()
                     ? photo.type().toLower() + QLatin1Char(':') + QString::fromLatin1(photo.rawData().toBase64())
                     : photo.url().isEmpty() ? QString() : QStringLiteral("url:") + photo.url().left(40);
    QJsonArray urls;
    // The first URL is also url(); extraUrlList holds them all.
    KContacts::ResourceLocatorUrl::List all = a.extraUrlList();
    if (all.isEmpty() && a.url().isValid()) all.append(a.url());
    for (const auto& url : all) {
      using U = KContacts::ResourceLocatorUrl;
      urls.append(QJsonObject{{"url", url.url().toString()},
                              {"types", Words(url.type(), {{U::Home, "home"}, {U::Work, "work"},
                                                           {U::Other, "other"}})}});
    }
    o["urls"] = urls;
    QJsonArray phones;
    for (const auto& p : a.phoneNumbers()) {
      using P = KContacts::PhoneNumber;
      phones.append(QJsonObject{
          {"number", p.number()},
          {"types", Words(p.type(), {{P::Home, "home"}, {P::Work, "work"}, {P::Voice, "voice"},
                                     {P::Fax, "fax"}, {P::Cell, "cell"}, {P::Pager, "pager"},
                                     {P::Pref, "pref"}})}});
    }
    o["phones"] = phones;
    QJsonArray emails;
    for (const auto& e : a.emailList()) {
      using E = KContacts::Email;
      emails.append(QJsonObject{
          {"address", e.mail()},
          {"types", Words(e.type(), {{E::Home, "home"}, {E::Work, "work"}, {E::Other, "other"}})}});
    }
    o["emails"] = emails;
    QJsonArray addresses;
    for (const auto& ad : a.addresses()) {
      using A = KContacts::Address;
      addresses.append(QJsonObject{
          {"pobox", ad.postOfficeBox()}, {"extended", ad.extended()}, {"street", ad.street()},
          {"city", ad.locality()}, {"region", ad.region()}, {"code", ad.postalCode()},
          {"country", ad.country()},
          {"types", Words(ad.type(), {{A::Home, "home"}, {A::Work, "work"}, {A::Pref, "pref"}})}});
    }
    o["addresses"] = addresses;
    std::printf("%s\n", QJsonDocument(o).toJson(QJsonDocument::Compact).constData());
  }
  return 0;
}
