#include <gtest/gtest.h>

#include "carddav/AddressBooks.h"
#include "carddav/CardDavError.h"
#include "tests/carddav/FakeDavServer.h"

namespace tabulon::carddav {
namespace {

using test::TFakeDavServer;

net::THttpResponse Xml(const std::string& body, int status = 207) { return {status, {}, body, {}}; }

// A server whose root knows nothing, whose /.well-known/carddav leads to
// the principal, whose home holds two address books and a calendar.
void SetUpServer(TFakeDavServer& server) {
  server.Fixed["PROPFIND /"] = Xml("", 404);
  server.Fixed["PROPFIND /.well-known/carddav"] = Xml(
      "<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>/.well-known/carddav</d:href><d:propstat><d:prop>"
      "<d:current-user-principal><d:href>/dav/principals/alice/</d:href></d:current-user-principal>"
      "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response></d:multistatus>");
  server.Fixed["PROPFIND /dav/principals/alice/"] = Xml(
      "<multistatus xmlns=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\"><response>"
      "<href>/dav/principals/alice/</href><propstat><prop><c:addressbook-home-set><href>/dav/alice/</href>"
      "</c:addressbook-home-set></prop><status>HTTP/1.1 200 OK</status></propstat></response></multistatus>");
  server.Fixed["PROPFIND /dav/alice/"] = Xml(
      "<D:multistatus xmlns:D=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\">"
      "<D:response><D:href>/dav/alice/</D:href><D:propstat><D:prop><D:resourcetype><D:collection/>"
      "</D:resourcetype></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"
      "<D:response><D:href>/dav/alice/contacts/</D:href><D:propstat><D:prop><D:resourcetype><D:collection/>"
      "<C:addressbook/></D:resourcetype><D:displayname>Contacts</D:displayname></D:prop>"
      "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"
      "<D:response><D:href>/dav/alice/work/</D:href><D:propstat><D:prop><D:resourcetype><D:collection/>"
      "<C:addressbook/></D:resourcetype><D:displayname>Work</D:displayname><C:supported-address-data>"
      "<C:address-data-type content-type=\"text/vcard\" version=\"4.0\"/></C:supported-address-data></D:prop>"
      "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"
      "<D:response><D:href>/dav/alice/calendar/</D:href><D:propstat><D:prop><D:resourcetype><D:collection/>"
      "</D:resourcetype></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>"
      "</D:multistatus>");
}

TEST(AddressBooks, TheCollectionItselfIsUsedAsIs) {
  TFakeDavServer server;
  server.Version4 = true;
  const std::vector<TAddressBook> books = FindAddressBooks(server, ParseUrl(server.Origin + server.BookPath));
  ASSERT_EQ(books.size(), 1u);
  EXPECT_EQ(books[0].Url.Path, server.BookPath);
  EXPECT_EQ(books[0].DisplayName, "Contacts");
  EXPECT_TRUE(books[0].TakesVersion4);
  EXPECT_EQ(server.Requests.size(), 1u);
}

TEST(AddressBooks, TheServerRootLeadsThroughWellKnownPrincipalAndHome) {
  TFakeDavServer server;
  SetUpServer(server);
  const std::vector<TAddressBook> books = FindAddressBooks(server, ParseUrl(server.Origin));
  ASSERT_EQ(books.size(), 2u);
  EXPECT_EQ(books[0].Url.Text(), "https://dav.example/dav/alice/contacts/");
  EXPECT_FALSE(books[0].TakesVersion4);
  EXPECT_EQ(books[1].DisplayName, "Work");
  EXPECT_TRUE(books[1].TakesVersion4);
}

TEST(AddressBooks, APrincipalUrlLeadsToItsHome) {
  TFakeDavServer server;
  SetUpServer(server);
  EXPECT_EQ(FindAddressBooks(server, ParseUrl(server.Origin + "/dav/principals/alice/")).size(), 2u);
}

TEST(AddressBooks, SeveralAreListedForTheUserToChoose) {
  TFakeDavServer server;
  SetUpServer(server);
  const std::vector<TAddressBook> books = FindAddressBooks(server, ParseUrl(server.Origin));
  try {
    ChooseAddressBook(books, "");
    ADD_FAILURE() << "chose one of two";
  } catch (const ECardDavError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("--addressbook"), std::string::npos) << message;
    EXPECT_NE(message.find("Work (https://dav.example/dav/alice/work/)"), std::string::npos) << message;
    EXPECT_NE(message.find("Contacts (https://dav.example/dav/alice/contacts/)"), std::string::npos) << message;
  }
  EXPECT_EQ(ChooseAddressBook(books, "Work").Url.Path, "/dav/alice/work/");
  EXPECT_EQ(ChooseAddressBook(books, "contacts").Url.Path, "/dav/alice/contacts/");
  EXPECT_EQ(ChooseAddressBook(books, "/dav/alice/work").Url.Path, "/dav/alice/work/");
  EXPECT_THROW(ChooseAddressBook(books, "Family"), ECardDavError);
}

TEST(AddressBooks, RefusalsAndNothingFoundAreSaid) {
  {
    TFakeDavServer server;
    server.Fixed["PROPFIND /"] = Xml("", 401);
    try {
      FindAddressBooks(server, ParseUrl(server.Origin));
      ADD_FAILURE();
    } catch (const ECardDavError& e) {
      EXPECT_NE(std::string(e.what()).find("refused the user name or password"), std::string::npos) << e.what();
    }
  }
  {
    // The user's address books are found from the server's root, but an
    // address that names nothing is not replaced by one of them.
    TFakeDavServer server;
    SetUpServer(server);
    server.Fixed["PROPFIND /nope/"] = Xml("", 404);
    try {
      FindAddressBooks(server, ParseUrl(server.Origin + "/nope/"));
      ADD_FAILURE();
    } catch (const ECardDavError& e) {
      EXPECT_NE(std::string(e.what()).find("There is no address book at https://dav.example/nope/"),
                std::string::npos)
          << e.what();
    }
  }
}

// A principal that points at another server is not followed: the
// credentials would go with it.
TEST(AddressBooks, AnHrefToAnotherServerIsNotFollowed) {
  TFakeDavServer server;
  server.Fixed["PROPFIND /"] = Xml(
      "<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>/</d:href><d:propstat><d:prop>"
      "<d:current-user-principal><d:href>https://evil.example/p/</d:href></d:current-user-principal>"
      "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response></d:multistatus>");
  EXPECT_THROW(FindAddressBooks(server, ParseUrl(server.Origin)), ECardDavError);
  for (const net::THttpRequest& request : server.Requests) EXPECT_EQ(request.Url.find("evil"), std::string::npos);
}

}  // namespace
}  // namespace tabulon::carddav
