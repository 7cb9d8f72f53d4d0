#include <gtest/gtest.h>

#include <string>

#include "carddav/CardDavError.h"
#include "carddav/DavXml.h"

namespace tabulon::carddav {
namespace {

// The same answer as servers write it: Apache-style "D:", lower-case "d:"
// (Nextcloud/SabreDAV), and a default namespace (Radicale's xml.etree
// writes prefixes, others none at all).
TEST(DavXml, ElementsAreMatchedByNamespaceWhateverThePrefix) {
  const std::string answers[] = {
      "<D:multistatus xmlns:D=\"DAV:\"><D:response><D:href>/a/</D:href><D:propstat><D:prop>"
      "<D:displayname>Work</D:displayname></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat>"
      "</D:response></D:multistatus>",
      "<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>/a/</d:href><d:propstat><d:prop>"
      "<d:displayname>Work</d:displayname></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
      "</d:response></d:multistatus>",
      "<multistatus xmlns=\"DAV:\"><response><href>/a/</href><propstat><prop>"
      "<displayname>Work</displayname></prop><status>HTTP/1.1 200 OK</status></propstat>"
      "</response></multistatus>",
  };
  for (const std::string& answer : answers) {
    const std::vector<TDavResponse> responses = ReadMultiStatus(answer, "test");
    ASSERT_EQ(responses.size(), 1u) << answer;
    EXPECT_EQ(responses[0].Href, "/a/");
    const TDavElement* name = responses[0].Property(kDavNs, "displayname");
    ASSERT_NE(name, nullptr) << answer;
    EXPECT_EQ(name->TrimmedText(), "Work");
  }
}

TEST(DavXml, PropertiesOfAFailedPropstatAreNotTaken) {
  const std::vector<TDavResponse> responses = ReadMultiStatus(
      "<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>/a/</d:href>"
      "<d:propstat><d:prop><d:getetag/></d:prop><d:status>HTTP/1.1 404 Not Found</d:status></d:propstat>"
      "<d:propstat><d:prop><d:displayname>A</d:displayname></d:prop><d:status>HTTP/1.1 200 OK</d:status>"
      "</d:propstat></d:response></d:multistatus>",
      "test");
  ASSERT_EQ(responses.size(), 1u);
  EXPECT_EQ(responses[0].Property(kDavNs, "getetag"), nullptr);
  EXPECT_NE(responses[0].Property(kDavNs, "displayname"), nullptr);
}

TEST(DavXml, AnElementOfAnotherNamespaceIsNotTakenForADavOne) {
  const std::vector<TDavResponse> responses = ReadMultiStatus(
      "<d:multistatus xmlns:d=\"DAV:\" xmlns:x=\"urn:other\"><d:response><d:href>/a/</d:href><d:propstat><d:prop>"
      "<x:displayname>Wrong</x:displayname></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
      "</d:response></d:multistatus>",
      "test");
  ASSERT_EQ(responses.size(), 1u);
  EXPECT_EQ(responses[0].Property(kDavNs, "displayname"), nullptr);
}

// Hostile answers end in a message, never a crash, a hang or a huge
// allocation.
TEST(DavXml, HostileAnswersAreRefusedWithAMessage) {
  std::string deep;
  for (int i = 0; i < 10000; ++i) deep += "<a>";
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE m [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
      "<m xmlns=\"DAV:\">&b;</m>";
  const struct {
    const char* Name;
    std::string Body;
    const char* Expected;
  } cases[] = {
      {"document type", laughs, "document type"},
      {"deep", "<multistatus xmlns=\"DAV:\">" + deep, "nested deeper"},
      {"not XML", "<html><body>Login", "not WebDAV XML"},
      {"not multistatus", "<error xmlns=\"DAV:\"/>", "not a WebDAV multistatus"},
      {"empty", "", "not WebDAV XML"},
  };
  for (const auto& c : cases) {
    try {
      ReadMultiStatus(c.Body, "PROPFIND https://dav.example/");
      ADD_FAILURE() << c.Name << ": no error";
    } catch (const ECardDavError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Expected), std::string::npos) << c.Name << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find("PROPFIND https://dav.example/"), std::string::npos) << e.what();
    }
  }
}

TEST(DavXml, SizeAndElementCountAreBounded) {
  TDavXmlLimits limits;
  limits.MaxBytes = 1000;
  EXPECT_THROW(ParseDavXml("<a xmlns=\"DAV:\">" + std::string(2000, 'x') + "</a>", "t", limits), ECardDavError);
  limits = {};
  limits.MaxElements = 100;
  std::string many = "<multistatus xmlns=\"DAV:\">";
  for (int i = 0; i < 200; ++i) many += "<response/>";
  many += "</multistatus>";
  EXPECT_THROW(ParseDavXml(many, "t", limits), ECardDavError);
}

TEST(DavXml, StatusLines) {
  EXPECT_EQ(StatusLineCode("HTTP/1.1 200 OK"), 200);
  EXPECT_EQ(StatusLineCode("  HTTP/1.1 404 Not Found\n"), 404);
  EXPECT_EQ(StatusLineCode("HTTP/1.1 2000"), 0);
  EXPECT_EQ(StatusLineCode("HTTP/1.1 OK"), 0);
  EXPECT_EQ(StatusLineCode(""), 0);
}

}  // namespace
}  // namespace tabulon::carddav
