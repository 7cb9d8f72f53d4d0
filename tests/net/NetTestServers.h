// What the transport's tests share: the tiny HTTP server and the fault
// proxy started on 127.0.0.1 with a log in the test's folder, the log read
// back as JSON, and transport options with short waits.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "net/CurlTransport.h"
#include "tests/net/LocalProcess.h"
#include "tests/support/TempFolder.h"

namespace tabulon::test {

class NetTest : public TempFolder {
 protected:
  // The HTTP server, logging to `log` in the test's folder.
  std::unique_ptr<TLocalProcess> StartServer(const std::string& log, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{std::string(TABULON_NET_TESTS) + "/http_server.py", "--log",
                                  (FDir / log).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return std::make_unique<TLocalProcess>(TABULON_PYTHON3, args);
  }
  // The fault proxy in front of `target`, logging to `log`.
  std::unique_ptr<TLocalProcess> StartProxy(const TLocalProcess& target, const std::string& log,
                                            std::vector<std::string> extra = {}) {
    std::vector<std::string> args{std::string(TABULON_NET_TESTS) + "/fault_proxy.py", "--target",
                                  std::to_string(target.Port()), "--log", (FDir / log).string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return std::make_unique<TLocalProcess>(TABULON_PYTHON3, args);
  }
  std::vector<nlohmann::json> Log(const std::string& log) const {
    std::vector<nlohmann::json> entries;
    for (const std::string& line : LogLines((FDir / log).string())) entries.push_back(nlohmann::json::parse(line));
    return entries;
  }
  // Options for a server at `named` with waits short enough for a test.
  static net::TTransportOptions Options(const std::string& named) {
    net::TTransportOptions options;
    options.NamedUrl = named;
    options.ConnectTimeout = std::chrono::milliseconds(2000);
    options.RequestTimeout = std::chrono::milliseconds(5000);
    options.Retry.FirstWait = std::chrono::milliseconds(10);
    options.Retry.LongestWait = std::chrono::milliseconds(50);
    options.Retry.RetryAfterCap = std::chrono::milliseconds(3000);
    return options;
  }
  static net::THttpRequest Get(const std::string& url) { return {"GET", url, {}, ""}; }
};

}  // namespace tabulon::test
