#include "net/CurlTransport.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <random>
#include <utility>

#include "net/CurlExchange.h"
#include "net/CurlFailure.h"
#include "net/HttpAddress.h"

namespace tabulon::net {

namespace {

using namespace std::string_view_literals;
using TClock = TCurlExchange::TClock;
using TDone = std::function<void(size_t, const THttpResponse&, const std::string&)>;

bool PlainHttpAllowed(const THttpAddress& address, bool allowHttp) {
  return address.Scheme == "https" || allowHttp || IsLoopbackHost(address.Host);
}

std::string PlainHttpRefused(const THttpAddress& address) {
  return "Refusing plain http to " + address.Host +
         ": the password and the contacts would cross the network unencrypted. Use https, or "
         "--allow-http if this network is trusted.";
}

bool IsRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// 5xx and 429 may pass; 501 and 505 say the server never does this.
bool MayPass(long status) { return status == 429 || (status >= 500 && status <= 599 && status != 501 && status != 505); }

long Seconds(std::chrono::milliseconds limit) { return static_cast<long>((limit.count() + 999) / 1000); }

// "64 MB", or the bytes when the cap is not a whole number of megabytes.
std::string Size(size_t bytes) {
  if (bytes % (size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  return std::to_string(bytes) + " bytes";
}

// The message with how often it was tried, before its full stop.
std::string WithTries(std::string message, int tries) {
  if (tries <= 1) return message;
  const bool stop = !message.empty() && message.back() == '.';
  if (stop) message.pop_back();
  return message + " (tried " + std::to_string(tries) + " times)" + (stop ? "." : "");
}

// A header that would let one value become two headers, or a request that
// brings its own Authorization: refused before anything is sent.
std::string BadHeader(const THeaders& headers) {
  for (const auto& [name, value] : headers) {
    if (name.empty() || name.find_first_of(":\r\n\0 "sv) != std::string::npos ||
        value.find_first_of("\r\n\0"sv) != std::string::npos) {
      return "A request header is not valid: a name without spaces or colons, and no line breaks.";
    }
    if (strcasecmp(name.c_str(), "Authorization") == 0) {
      return "A request may not carry its own Authorization header: the transport adds it.";
    }
  }
  return {};
}

}  // namespace

class TCurlTransport::TSession {
 public:
  explicit TSession(TTransportOptions options) : FOptions(std::move(options)), FRandom(std::random_device{}()) {
    FNamed = ParseHttpAddress(FOptions.NamedUrl);
    if (!PlainHttpAllowed(FNamed, FOptions.AllowHttp)) throw ENetError(PlainHttpRefused(FNamed));
    if (!FOptions.CaFile.empty()) {
      const int fd = ::open(FOptions.CaFile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) throw ENetError("Cannot read the certificate file " + FOptions.CaFile + ".");
      ::close(fd);
    }
    FOptions.MaxParallel = std::clamp(FOptions.MaxParallel, 1, 16);
    FOptions.MaxRedirects = std::clamp(FOptions.MaxRedirects, 0, 20);
    FOptions.Retry.MaxAttempts = std::clamp(FOptions.Retry.MaxAttempts, 1, 20);
    if (FOptions.MaxResponseBytes == 0) FOptions.MaxResponseBytes = 1;
    // curl's global set-up is counted and, since 7.84, safe to call from
    // any thread: each transport takes it and gives it back.
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw ENetError("Could not start the network library.");
    FMulti = curl_multi_init();
    if (FMulti == nullptr) {
      curl_global_cleanup();
      throw ENetError("Could not start the network library.");
    }
    curl_multi_setopt(FMulti, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(FOptions.MaxParallel));
  }

  ~TSession() {
    for (CURL* easy : FIdle) curl_easy_cleanup(easy);
    curl_multi_cleanup(FMulti);
    curl_global_cleanup();
  }

  void Run(const std::vector<const THttpRequest*>& requests, const TDone& done, const std::function<bool()>& cancelled);

 private:
  using TExchangePtr = std::unique_ptr<TCurlExchange>;

  // Starts the next try of `exchange` on `multi`; an error when a rule
  // refuses it.
  std::string Start(TCurlExchange& exchange, CURLM* multi);
  CURLcode SetRules(TCurlExchange& exchange);
  // After a try: false when the exchange is to go again (its Due set);
  // true when it has ended, with `error` set or with its answer.
  bool Conclude(TCurlExchange& exchange, CURLcode code, std::string& error);
  std::chrono::milliseconds Backoff(int tries) {
    return BackoffWait(FOptions.Retry, tries, std::uniform_real_distribution<double>(0.0, 1.0)(FRandom));
  }
  void Release(TCurlExchange& exchange, CURLM* multi) {
    if (exchange.Easy == nullptr) return;
    curl_multi_remove_handle(multi, exchange.Easy);
    FIdle.push_back(exchange.Easy);
    exchange.Easy = nullptr;
  }

  TTransportOptions FOptions;
  THttpAddress FNamed;
  CURLM* FMulti = nullptr;
  std::vector<CURL*> FIdle;  // kept for their live connections and TLS sessions
  std::mt19937_64 FRandom;
  long FLearnedAuth = 0;  // what the server asked for, once known
  int FDepth = 0;         // runs under way: a callback may send again
};

std::string TCurlTransport::TSession::Start(TCurlExchange& exchange, CURLM* multi) {
  if (exchange.Address.Host.empty()) {
    try {
      exchange.Address = ParseHttpAddress(exchange.Url);
    } catch (const ENetError& e) {
      return e.what();
    }
  }
  if (!PlainHttpAllowed(exchange.Address, FOptions.AllowHttp)) return PlainHttpRefused(exchange.Address);
  if (std::string bad = BadHeader(exchange.Headers); !bad.empty()) return bad;
  if (exchange.Easy == nullptr) {
    if (!FIdle.empty()) {
      exchange.Easy = FIdle.back();
      FIdle.pop_back();
      curl_easy_reset(exchange.Easy);
    } else {
      exchange.Easy = curl_easy_init();
    }
    if (exchange.Easy == nullptr) return "Out of memory while talking to " + exchange.Address.Host + ".";
  }
  exchange.BeginTry(FOptions.MaxResponseBytes);
  CURLcode code = exchange.Describe();
  if (code == CURLE_OK) code = SetRules(exchange);
  if (code == CURLE_OK && curl_multi_add_handle(multi, exchange.Easy) != CURLM_OK) code = CURLE_OUT_OF_MEMORY;
  if (code != CURLE_OK) {
    FIdle.push_back(exchange.Easy);
    exchange.Easy = nullptr;
    return CurlFailureMessage(code, exchange.Address.Host, "", Seconds(FOptions.RequestTimeout));
  }
  return {};
}

CURLcode TCurlTransport::TSession::SetRules(TCurlExchange& exchange) {
  CURL* easy = exchange.Easy;
  CURLcode code = CURLE_OK;
  const auto set = [&code](CURLcode result) {
    if (code == CURLE_OK) code = result;
  };
  set(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
  set(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
  set(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L));
  set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L));
  set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L));
  if (!FOptions.CaFile.empty()) set(curl_easy_setopt(easy, CURLOPT_CAINFO, FOptions.CaFile.c_str()));
  // An empty proxy turns off curl's own reading of the proxy variables.
  set(curl_easy_setopt(easy, CURLOPT_PROXY, FOptions.Proxy.c_str()));
  set(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(FOptions.ConnectTimeout.count())));
  set(curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(FOptions.RequestTimeout.count())));
  set(curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(FOptions.MaxResponseBytes)));
  set(curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, ""));  // what curl can decode; the cap counts decoded bytes
  set(curl_easy_setopt(easy, CURLOPT_USERAGENT, FOptions.UserAgent.c_str()));
  set(curl_easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L));
  set(curl_easy_setopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L));
  const TCredentials& who = FOptions.Credentials;
  if (!who.Empty() && exchange.Address.SameOrigin(FNamed)) {
    if (who.Scheme() == TAuthScheme::Bearer) {
      set(curl_easy_setopt(easy, CURLOPT_HTTPAUTH, CURLAUTH_BEARER));
      set(curl_easy_setopt(easy, CURLOPT_XOAUTH2_BEARER, who.Secret().c_str()));
    } else {
      long mask = CURLAUTH_BASIC | CURLAUTH_DIGEST;
      if (who.Scheme() == TAuthScheme::Basic) mask = CURLAUTH_BASIC;
      if (who.Scheme() == TAuthScheme::Digest) mask = CURLAUTH_DIGEST;
      // Once the server has said which it wants, say it at once: with one
      // scheme curl sends Basic with the first request instead of waiting
      // for a 401 every time.
      if (who.Scheme() == TAuthScheme::Any && FLearnedAuth != 0) mask = FLearnedAuth;
      set(curl_easy_setopt(easy, CURLOPT_HTTPAUTH, mask));
      set(curl_easy_setopt(easy, CURLOPT_USERNAME, who.User().c_str()));
      set(curl_easy_setopt(easy, CURLOPT_PASSWORD, who.Secret().c_str()));
    }
  }
  return code;
}

bool TCurlTransport::TSession::Conclude(TCurlExchange& exchange, CURLcode code, std::string& error) {
  ++exchange.Tries;
  const std::string& host = exchange.Address.Host;
  // A connection closed in the middle of the headers leaves curl content
  // with what came, as if the answer were whole: it was cut.
  if (code == CURLE_OK && !exchange.HeadersEnded) code = CURLE_PARTIAL_FILE;
  const auto again = [&exchange](std::chrono::milliseconds wait) {
    exchange.Due = TClock::now() + wait;
    return false;
  };
  if (code != CURLE_OK) {
    if (exchange.OverCap || code == CURLE_FILESIZE_EXCEEDED) {
      error = "The answer from " + host + " is larger than " + Size(FOptions.MaxResponseBytes) + ": it was refused.";
      return true;
    }
    if (IsPassingFailure(code) && exchange.Tries < FOptions.Retry.MaxAttempts) return again(Backoff(exchange.Tries));
    curl_off_t connected = 0;
    curl_easy_getinfo(exchange.Easy, CURLINFO_CONNECT_TIME_T, &connected);
    if (code == CURLE_OPERATION_TIMEDOUT && connected == 0) {
      error = WithTries(host + " did not accept a connection within " +
                            std::to_string(Seconds(FOptions.ConnectTimeout)) + " seconds.",
                        exchange.Tries);
      return true;
    }
    error = WithTries(CurlFailureMessage(code, host, exchange.Error, Seconds(FOptions.RequestTimeout)), exchange.Tries);
    return true;
  }
  long status = 0;
  curl_easy_getinfo(exchange.Easy, CURLINFO_RESPONSE_CODE, &status);
  if (FOptions.Credentials.Scheme() == TAuthScheme::Any && FLearnedAuth == 0 && status != 401 &&
      exchange.Address.SameOrigin(FNamed)) {
    long offered = 0;
    curl_easy_getinfo(exchange.Easy, CURLINFO_HTTPAUTH_AVAIL, &offered);
    if ((offered & CURLAUTH_DIGEST) != 0) {
      FLearnedAuth = CURLAUTH_DIGEST;
    } else if ((offered & CURLAUTH_BASIC) != 0) {
      FLearnedAuth = CURLAUTH_BASIC;
    }
  }
  const std::string location = HeaderValue(exchange.Answer.Headers, "Location");
  if (IsRedirect(status) && !location.empty()) {
    std::string next;
    THttpAddress target;
    try {
      next = ResolveLocation(exchange.Url, location);
      target = ParseHttpAddress(next);
    } catch (const ENetError&) {
      error = host + " redirected the request to an address that is not valid.";
      return true;
    }
    const bool sameHost = target.Host == exchange.Address.Host;
    const bool secure = target.Scheme == "https" ||
                        (exchange.Address.Scheme == "http" && PlainHttpAllowed(target, FOptions.AllowHttp));
    if (!sameHost || !secure) {
      error = host + " redirected the request to " + target.Scheme + "://" + target.Host +
              ", which is not followed: only redirects to https on the same host are. If that address is "
              "right, name it instead.";
      return true;
    }
    if (++exchange.Redirects > FOptions.MaxRedirects) {
      error = host + " redirected the request too many times.";
      return true;
    }
    if (status == 303 && exchange.Method != "HEAD") {
      exchange.Method = "GET";
      exchange.Body = nullptr;
      std::erase_if(exchange.Headers,
                    [](const auto& header) { return strcasecmp(header.first.c_str(), "Content-Type") == 0; });
    }
    exchange.Url = next;
    exchange.Address = target;
    exchange.Tries = 0;
    return again(std::chrono::milliseconds(0));
  }
  if (MayPass(status) && exchange.Tries < FOptions.Retry.MaxAttempts) {
    // curl reads Retry-After in seconds or as an HTTP date; a value it
    // cannot read, zero or a date gone by leave our own growing wait.
    curl_off_t seconds = 0;
    curl_easy_getinfo(exchange.Easy, CURLINFO_RETRY_AFTER, &seconds);
    if (seconds > 0) return again(RetryAfterWait(FOptions.Retry, static_cast<long long>(seconds)));
    return again(Backoff(exchange.Tries));
  }
  exchange.Answer.Status = static_cast<int>(status);
  exchange.Answer.Url = exchange.Url;
  return true;
}

void TCurlTransport::TSession::Run(const std::vector<const THttpRequest*>& requests, const TDone& done,
                                   const std::function<bool()>& cancelled) {
  std::deque<size_t> notStarted;
  for (size_t i = 0; i < requests.size(); ++i) notStarted.push_back(i);
  std::vector<TExchangePtr> waiting;
  std::vector<TExchangePtr> active;
  // A run started from a callback of another (the address-book code may
  // fetch a card while a batch goes on) gets a multi handle of its own:
  // the outer run's finished transfers must not be read by the inner one.
  CURLM* multi = FDepth == 0 ? FMulti : curl_multi_init();
  if (multi == nullptr) throw ENetError("Could not start the network library.");
  ++FDepth;
  // Whatever ends the run (the caller's callback may throw), no handle
  // stays in the multi handle with an exchange that is gone.
  struct TCleanup {
    TSession& Session;
    std::vector<TExchangePtr>& Active;
    CURLM* Multi;
    ~TCleanup() {
      for (auto& exchange : Active) Session.Release(*exchange, Multi);
      if (Multi != Session.FMulti) curl_multi_cleanup(Multi);
      --Session.FDepth;
    }
  } cleanup{*this, active, multi};

  const auto finish = [&](TCurlExchange& exchange, const std::string& error) {
    if (error.empty()) {
      done(exchange.Index, exchange.Answer, error);
    } else {
      done(exchange.Index, THttpResponse{}, error);
    }
  };

  while (true) {
    if (cancelled && cancelled()) {
      notStarted.clear();
      for (auto& exchange : waiting) {
        finish(*exchange, "Stopped before an answer came from " + exchange->Address.Host + ".");
      }
      waiting.clear();
    }
    const auto now = TClock::now();
    while (active.size() < static_cast<size_t>(FOptions.MaxParallel)) {
      TExchangePtr next;
      const auto due = std::find_if(waiting.begin(), waiting.end(), [&](const auto& e) { return e->Due <= now; });
      if (due != waiting.end()) {
        next = std::move(*due);
        waiting.erase(due);
      } else if (!notStarted.empty()) {
        const THttpRequest& request = *requests[notStarted.front()];
        next = std::make_unique<TCurlExchange>();
        next->Index = notStarted.front();
        next->Method = request.Method;
        next->Url = request.Url;
        next->Headers = request.Headers;
        next->Body = &request.Body;
        notStarted.pop_front();
      } else {
        break;
      }
      if (std::string error = Start(*next, multi); !error.empty()) {
        finish(*next, error);
        continue;
      }
      active.push_back(std::move(next));
    }
    if (active.empty() && waiting.empty() && notStarted.empty()) break;

    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      const auto it = std::find_if(active.begin(), active.end(),
                                   [&](const auto& e) { return e->Easy == message->easy_handle; });
      if (it == active.end()) continue;
      TExchangePtr exchange = std::move(*it);
      active.erase(it);
      const CURLcode code = message->data.result;
      std::string error;
      const bool ended = Conclude(*exchange, code, error);
      Release(*exchange, multi);
      if (ended) {
        finish(*exchange, error);
      } else {
        waiting.push_back(std::move(exchange));
      }
    }
    // Wake for curl's sockets, for the next retry that falls due, and often
    // enough to ask `cancelled` while a long answer comes in.
    auto wait = std::chrono::milliseconds(active.empty() ? 200 : 100);
    for (const auto& exchange : waiting) {
      const auto until = std::chrono::duration_cast<std::chrono::milliseconds>(exchange->Due - TClock::now());
      wait = std::min(wait, std::max(until, std::chrono::milliseconds(0)));
    }
    if (active.empty()) {
      if (wait.count() > 0 && !waiting.empty()) curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait.count()), nullptr);
    } else {
      curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait.count()), nullptr);
    }
  }
}

TCurlTransport::TCurlTransport(TTransportOptions options)
    : FSession(std::make_unique<TSession>(std::move(options))) {}

TCurlTransport::~TCurlTransport() = default;

THttpResponse TCurlTransport::Send(const THttpRequest& request) {
  THttpResponse answer;
  std::string failure;
  FSession->Run({&request},
                [&](size_t, const THttpResponse& response, const std::string& error) {
                  answer = response;
                  failure = error;
                },
                nullptr);
  if (!failure.empty()) throw ENetError(failure);
  return answer;
}

void TCurlTransport::SendAll(const std::vector<THttpRequest>& requests, const TDone& done,
                             const std::function<bool()>& cancelled) {
  std::vector<const THttpRequest*> pointers;
  pointers.reserve(requests.size());
  for (const THttpRequest& request : requests) pointers.push_back(&request);
  FSession->Run(pointers, done, cancelled);
}

}  // namespace tabulon::net
