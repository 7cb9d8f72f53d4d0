#include "tests/carddav/FakeDavServer.h"

#include <algorithm>
#include <stdexcept>

namespace tabulon::carddav::test {
namespace {

std::string PathOf(const std::string& origin, const std::string& url) {
  if (url.compare(0, origin.size(), origin) != 0) throw std::logic_error("request to another server: " + url);
  return url.substr(origin.size());
}

// The hrefs of a multiget body.
std::vector<std::string> Hrefs(const std::string& body) {
  std::vector<std::string> hrefs;
  for (size_t at = body.find("<D:href>"); at != std::string::npos; at = body.find("<D:href>", at)) {
    at += 8;
    const size_t end = body.find("</D:href>", at);
    std::string href = body.substr(at, end - at);
    for (size_t amp = href.find("&amp;"); amp != std::string::npos; amp = href.find("&amp;", amp + 1))
      href.replace(amp, 5, "&");
    hrefs.push_back(href);
  }
  return hrefs;
}

std::string XmlText(const std::string& text) { return XmlEscaped(text); }

}  // namespace

std::string TFakeDavServer::Element(const std::string& local) const { return Prefix + local; }

std::string TFakeDavServer::Response(const std::string& href, const std::string& props) const {
  const std::string r = Element("response"), h = Element("href"), ps = Element("propstat"), p = Element("prop"),
                    s = Element("status");
  return "<" + r + "><" + h + ">" + XmlText(href) + "</" + h + "><" + ps + "><" + p + ">" + props + "</" + p +
         "><" + s + ">HTTP/1.1 200 OK</" + s + "></" + ps + "></" + r + ">";
}

net::THttpResponse TFakeDavServer::Multistatus(const std::string& inner) const {
  net::THttpResponse response;
  response.Status = 207;
  const std::string ms = Element("multistatus");
  const std::string ns = Prefix.empty() ? " xmlns=\"DAV:\"" : " xmlns:" + Prefix.substr(0, Prefix.size() - 1) + "=\"DAV:\"";
  response.Body = "<?xml version=\"1.0\"?>\n<" + ms + ns + " xmlns:C=\"urn:ietf:params:xml:ns:carddav\">" + inner +
                  "</" + ms + ">";
  return response;
}

net::THttpResponse TFakeDavServer::Answer(const net::THttpRequest& request) {
  const std::string path = PathOf(Origin, request.Url);
  if (std::find(Unreachable.begin(), Unreachable.end(), path) != Unreachable.end())
    throw net::ENetError("dav.example: the connection was cut");
  if (auto fixed = Fixed.find(request.Method + " " + path); fixed != Fixed.end()) {
    net::THttpResponse response = fixed->second;
    if (response.Url.empty()) response.Url = request.Url;
    return response;
  }
  net::THttpResponse response;
  response.Url = request.Url;
  const std::string depth = HeaderOf(request.Headers, "Depth");
  if (request.Method == "PROPFIND" && PathKey(path) == PathKey(BookPath)) {
    const std::string type = "<" + Element("resourcetype") + "><" + Element("collection") +
                             "/><C:addressbook/></" + Element("resourcetype") + ">";
    std::string data = "<C:supported-address-data><C:address-data-type content-type=\"text/vcard\" version=\"3.0\"/>";
    if (Version4) data += "<C:address-data-type content-type=\"text/vcard\" version=\"4.0\"/>";
    data += "</C:supported-address-data>";
    std::string inner = Response(BookPath, type + "<" + Element("displayname") + ">" + BookName + "</" +
                                               Element("displayname") + ">" + data);
    if (depth == "1") {
      for (const auto& [cardPath, card] : Cards)
        inner += Response(cardPath, "<" + Element("resourcetype") + "/><" + Element("getetag") + ">" +
                                        XmlText(card.ETag) + "</" + Element("getetag") + ">");
    }
    return Multistatus(inner);
  }
  if (request.Method == "REPORT" && PathKey(path) == PathKey(BookPath)) {
    std::string inner;
    for (const std::string& href : Hrefs(request.Body)) {
      const auto card = Cards.find(href);
      if (card == Cards.end()) {
        inner += "<" + Element("response") + "><" + Element("href") + ">" + XmlText(href) + "</" + Element("href") +
                 "><" + Element("status") + ">HTTP/1.1 404 Not Found</" + Element("status") + "></" +
                 Element("response") + ">";
        continue;
      }
      inner += Response(href, "<" + Element("getetag") + ">" + XmlText(card->second.ETag) + "</" +
                                  Element("getetag") + "><C:address-data>" + XmlText(card->second.Text) +
                                  "</C:address-data>");
    }
    return Multistatus(inner);
  }
  const auto card = Cards.find(path);
  if (request.Method == "GET") {
    if (card == Cards.end()) return {404, {}, {}, request.Url};
    return {200, {{"ETag", card->second.ETag}}, card->second.Text, request.Url};
  }
  if (request.Method == "PUT") {
    const std::string ifNoneMatch = HeaderOf(request.Headers, "If-None-Match");
    const std::string ifMatch = HeaderOf(request.Headers, "If-Match");
    if (ifNoneMatch == "*" && card != Cards.end()) return {412, {}, {}, request.Url};
    if (!ifMatch.empty() && (card == Cards.end() || card->second.ETag != ifMatch)) return {412, {}, {}, request.Url};
    const bool created = card == Cards.end();
    Cards[path] = {request.Body, NewETag()};
    if (std::find(LoseAnswer.begin(), LoseAnswer.end(), path) != LoseAnswer.end()) return {412, {}, {}, request.Url};
    return {created ? 201 : 204, {{"ETag", Cards[path].ETag}}, {}, request.Url};
  }
  if (request.Method == "DELETE") {
    if (card == Cards.end()) return {404, {}, {}, request.Url};
    const std::string ifMatch = HeaderOf(request.Headers, "If-Match");
    if (!ifMatch.empty() && card->second.ETag != ifMatch) return {412, {}, {}, request.Url};
    Cards.erase(card);
    return {204, {}, {}, request.Url};
  }
  return {404, {}, {}, request.Url};
}

net::THttpResponse TFakeDavServer::Send(const net::THttpRequest& request) {
  Requests.push_back(request);
  if (Before) Before(request);
  return Answer(request);
}

std::vector<net::THttpRequest> TFakeDavServer::Sent(const std::string& method) const {
  std::vector<net::THttpRequest> sent;
  for (const net::THttpRequest& request : Requests) {
    if (request.Method == method) sent.push_back(request);
  }
  return sent;
}

std::string Card(const std::string& uid, const std::string& name, const std::string& phone, const std::string& extra) {
  std::string text = "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Test//EN\r\nN:" + name + ";;;;\r\nFN:" + name + "\r\n";
  if (!phone.empty()) text += "TEL;TYPE=CELL:" + phone + "\r\n";
  text += extra + "REV:2024-01-01T00:00:00Z\r\nUID:" + uid + "\r\nEND:VCARD\r\n";
  return text;
}

}  // namespace tabulon::carddav::test
