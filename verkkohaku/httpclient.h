// HTTP(S) requests over libcurl's multi interface, in this one thread: at most two requests
// at a time to one host, connect and transfer time-outs, 429 and 5xx answers tried again a
// bounded number of times after the wait the server asks for (Retry-After), an answer larger
// than a bound refused without reading it all, redirects followed only to http and https.
// Certificates are verified against the system's CA store; a proxy comes from the
// environment (http_proxy, https_proxy, no_proxy), as libcurl takes it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace verkkohaku {

struct HttpSettings {
  std::string userAgent;
  std::chrono::seconds connectTimeout{15};
  // A transfer that moves nothing for this long is stalled and given up.
  std::chrono::seconds stallTimeout{30};
  std::chrono::seconds transferTimeout{120};
  int attempts{3};  // 429 and 5xx answers: tries in all
  // A Retry-After longer than this is not waited for: the request is given up until the next fetch.
  std::chrono::seconds longestRetryWait{60};
  int hostParallelism{2};
};

struct HttpRequest {
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::size_t maxBytes{16 * 1024 * 1024};
};

struct HttpResponse {
  enum class Failure {
    None,          // an HTTP answer came (any status)
    NameNotFound,  // the host's name could not be resolved (no network, no name service, a wrong name)
    Unreachable,   // no connection could be made
    TimedOut,      // connected, but the answer stalled or took too long
    TooLarge,      // more than maxBytes
    Redirect,      // a redirect to another protocol, or too many
    Certificate,   // TLS: the certificate did not verify
    Transfer,      // any other failure of the transfer
  };
  Failure failure{Failure::None};
  std::string failureText;  // libcurl's words, for the log

  bool Unreached() const { return failure == Failure::NameNotFound || failure == Failure::Unreachable; }
  std::string host;
  long status{0};
  std::string contentType;
  std::string etag;
  std::string lastModified;
  std::string body;  // decoded (gzip, deflate, br)
  std::string finalUrl;
  int attempts{0};
  std::uint64_t bytesSent{0};      // request lines and headers, all attempts
  std::uint64_t bytesReceived{0};  // header and body bytes as they came over the line, all attempts
};

class HttpClient {
 public:
  using Done = std::function<void(HttpResponse&)>;

  explicit HttpClient(HttpSettings settings);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Queues a request; `done` runs from Run() once its answer is final. A `done` may queue more.
  void Add(HttpRequest request, Done done);
  // Runs until every queued request is done.
  void Run();

  // Requests and bytes of every transfer so far, for the log.
  std::uint64_t RequestsMade() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The host part of a URL ("openwms.fmi.fi"); empty when it cannot be read.
std::string UrlHost(const std::string& url);
// The scheme is http or https and a host is named.
bool IsWebUrl(const std::string& url);

}  // namespace verkkohaku
