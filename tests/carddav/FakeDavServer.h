// A CardDAV server in memory behind the transport interface: one address
// book of cards (path, text, ETag) answering PROPFIND, the
// addressbook-multiget REPORT, GET, PUT and DELETE with their conditions,
// plus the discovery answers a test sets. It writes its XML with the
// prefix a test picks ("D:", "d:" or none), and records every request.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "carddav/DavRequests.h"
#include "carddav/DavUrl.h"
#include "net/HttpTransport.h"

namespace tabulon::carddav::test {

class TFakeDavServer : public net::THttpTransport {
 public:
  struct TCard {
    std::string Text;
    std::string ETag;
  };

  std::string Origin = "https://dav.example";
  std::string BookPath = "/dav/alice/contacts/";
  std::string BookName = "Contacts";
  std::string Prefix = "D:";       // "D:", "d:" or "" (a default namespace)
  bool Version4 = false;           // supported-address-data lists 4.0
  std::map<std::string, TCard> Cards;  // by path
  // Answers a test gives whole, by "METHOD path": they win over the book's.
  std::map<std::string, net::THttpResponse> Fixed;
  // Run before a request is answered (a change made by someone else).
  std::function<void(const net::THttpRequest&)> Before;
  // PUTs to these paths are stored but answered 412, as a retry after a
  // lost answer would be.
  std::vector<std::string> LoseAnswer;
  // Paths whose requests get no answer at all (a transport error).
  std::vector<std::string> Unreachable;
  std::vector<net::THttpRequest> Requests;
  int NextETag = 1;

  void Put(const std::string& path, const std::string& text) { Cards[path] = {text, NewETag()}; }

  net::THttpResponse Send(const net::THttpRequest& request) override;
  // The requests of that method.
  std::vector<net::THttpRequest> Sent(const std::string& method) const;

 private:
  std::string NewETag() { return "\"e" + std::to_string(NextETag++) + "\""; }
  std::string Element(const std::string& local) const;
  net::THttpResponse Answer(const net::THttpRequest& request);
  net::THttpResponse Multistatus(const std::string& inner) const;
  std::string Response(const std::string& href, const std::string& props) const;
};

// A vCard 3.0 card as the export writes it, with CR LF.
std::string Card(const std::string& uid, const std::string& name, const std::string& phone = "",
                 const std::string& extra = "");

}  // namespace tabulon::carddav::test
