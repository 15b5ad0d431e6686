/*
 * Runs many HTTP requests side by side on the calling thread through libcurl's multi interface.
 * Add only queues a request; Run moves each transfer from waiting to running to finished, and from
 * there either back to waiting for another try or to its callback. The State object holds the
 * three queues and a count of running transfers per host, which decides what may start. The
 * libcurl callbacks fill the response as data arrives, and record adds the outcome, status and
 * byte counts at the end.
 */
#include "verkkohaku/httpclient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>

namespace verkkohaku {

namespace {

using Clock = std::chrono::steady_clock;

// One redirect more ends the transfer with CURLE_TOO_MANY_REDIRECTS, which classify reports as
// Redirect.
constexpr long kMostRedirects = 5;
constexpr const char* kWebProtocols = "http,https";
// How long one wait of the loop lasts at most, so that delayed retries start on time.
constexpr std::chrono::milliseconds kLongestPoll{1000};

// The global set-up must come before other libcurl use and run once, however many clients are
// created.
void initialiseLibcurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  return text;
}

// libcurl holds the address of this object and of its error buffer while a transfer runs. It
// therefore lives behind a unique_ptr: moving the pointer between the queues leaves the address
// unchanged.
struct Transfer {
  HttpRequest request;
  HttpClient::Done done;
  HttpResponse response;
  CURL* easy{nullptr};
  curl_slist* headers{nullptr};
  std::string hostKey;
  Clock::time_point notBefore{};
  std::string retryAfter;
  bool tooLarge{false};
  char error[CURL_ERROR_SIZE]{};

  ~Transfer() { release(); }
  // Clearing the pointers lets this run repeatedly: after a busy answer, at the next start and in
  // the destructor. The easy handle goes first because it still refers to the header list.
  void release() {
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
    easy = nullptr;
    headers = nullptr;
  }
};

std::size_t receiveBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  // The count is of decoded bytes, so a small compressed answer cannot grow past the limit. With a
  // limit of 1000 and 900 held, a piece of 200 is refused whole.
  if (transfer->response.body.size() + bytes > transfer->request.maxBytes) {
    transfer->tooLarge = true;
    return 0;  // ends the transfer: nothing more is read
  }
  transfer->response.body.append(data, bytes);
  return bytes;
}

// Each answer of a redirect chain starts with its status line: only the last one's headers count.
std::size_t receiveHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  // The line is not null-terminated and still carries its line end, which trimmed removes from the
  // values. The offsets below are the lengths of the header names with their colons.
  const std::string_view line(data, size * count);
  HttpResponse& response = transfer->response;
  if (startsWithNoCase(line, "HTTP/")) {
    response.etag.clear();
    response.lastModified.clear();
    transfer->retryAfter.clear();
  } else if (startsWithNoCase(line, "etag:")) {
    response.etag = trimmed(line.substr(5));
  } else if (startsWithNoCase(line, "last-modified:")) {
    response.lastModified = trimmed(line.substr(14));
  } else if (startsWithNoCase(line, "retry-after:")) {
    transfer->retryAfter = trimmed(line.substr(12));
  }
  return line.size();
}

// Asks the easy handle for timings, so it must run before the transfer is released.
HttpResponse::Failure classify(CURLcode code, const Transfer& transfer) {
  switch (code) {
    case CURLE_OK: return HttpResponse::Failure::None;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpResponse::Failure::NameNotFound;
    case CURLE_COULDNT_CONNECT: return HttpResponse::Failure::Unreachable;
    case CURLE_OPERATION_TIMEDOUT: {
      // A request that never went out timed out connecting (a connection kept from an
      // earlier request has no connect time of its own, so that is not asked).
      curl_off_t sent = 0;
      curl_easy_getinfo(transfer.easy, CURLINFO_PRETRANSFER_TIME_T, &sent);
      return sent == 0 ? HttpResponse::Failure::Unreachable : HttpResponse::Failure::TimedOut;
    }
    case CURLE_FILESIZE_EXCEEDED: return HttpResponse::Failure::TooLarge;
    // receiveBody's refusal reaches libcurl as a write error; the flag tells the size limit from
    // other causes.
    case CURLE_WRITE_ERROR:
      return transfer.tooLarge ? HttpResponse::Failure::TooLarge : HttpResponse::Failure::Transfer;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_TOO_MANY_REDIRECTS: return HttpResponse::Failure::Redirect;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE: return HttpResponse::Failure::Certificate;
    default: return HttpResponse::Failure::Transfer;
  }
}

// Retry-After in seconds or as an HTTP date; nothing when there is none that can be read.
std::optional<std::chrono::seconds> retryAfter(const std::string& value) {
  if (value.empty()) return std::nullopt;
  // At most eight digits are taken, which fits a long of 32 bits; the rest goes to the date
  // parser.
  if (value.find_first_not_of("0123456789") == std::string::npos && value.size() < 9)
    return std::chrono::seconds(std::stol(value));
  const time_t at = curl_getdate(value.c_str(), nullptr);
  if (at < 0) return std::nullopt;
  // A date already past means no wait rather than a negative one.
  return std::chrono::seconds(std::max<time_t>(0, at - time(nullptr)));
}

}  // namespace

struct HttpClient::State {
  explicit State(HttpSettings chosen) : settings(std::move(chosen)) {
    initialiseLibcurl();
    multi = curl_multi_init();
    // This limits connections, while perHost limits transfers: several transfers can share one
    // HTTP/2 connection.
    curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(settings.hostParallelism));
  }
  ~State() {
    // Handles must leave the multi handle before they are cleaned up, and the multi handle goes
    // last. Callbacks of transfers still queued are not called.
    for (auto& [easy, transfer] : running) curl_multi_remove_handle(multi, easy);
    running.clear();
    curl_multi_cleanup(multi);
  }

  // Builds a fresh easy handle for each try. Body, flag and error text are reset, while the
  // attempt and byte counts in the response carry on across tries.
  bool begin(Transfer& transfer) {
    transfer.release();
    transfer.easy = curl_easy_init();
    if (!transfer.easy) return false;
    transfer.response.body.clear();
    transfer.tooLarge = false;
    transfer.error[0] = '\0';
    CURL* easy = transfer.easy;
    curl_easy_setopt(easy, CURLOPT_URL, transfer.request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, receiveBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, receiveHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, settings.userAgent.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // The second setting holds redirects to the same protocols, so a server cannot lead the
    // transfer to a file or another scheme.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kWebProtocols);
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kWebProtocols);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMostRedirects);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");  // every coding libcurl can undo
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(settings.connectTimeout.count()));
    // Ends a transfer that stays below one byte a second for the stall time, well before the
    // overall limit if that is longer.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings.stallTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(settings.transferTimeout.count()));
    // Stops early when the server announces a length over the limit; receiveBody covers answers
    // that announce none.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.request.maxBytes));
    for (const std::string& header : transfer.request.headers) transfer.headers = curl_slist_append(transfer.headers, header.c_str());
    if (transfer.headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) return false;
    // Counted only once the handle is accepted, so a failed start leaves no host slot to give
    // back.
    ++transfer.response.attempts;
    ++requests;
    ++perHost[transfer.hostKey];
    return true;
  }

  // Starts what waits, in order, as far as each host has room and each retry is due.
  void startWaiting() {
    const Clock::time_point now = Clock::now();
    for (auto it = waiting.begin(); it != waiting.end();) {
      Transfer& transfer = **it;
      // Passed over, not stopped at: a full host or a retry not yet due does not hold up requests
      // behind it.
      if (transfer.notBefore > now || perHost[transfer.hostKey] >= settings.hostParallelism) {
        ++it;
        continue;
      }
      std::unique_ptr<Transfer> owned = std::move(*it);
      it = waiting.erase(it);
      if (!begin(*owned)) {
        // A failed start still goes through finished, so its callback is called like any other.
        owned->response.failure = HttpResponse::Failure::Transfer;
        owned->response.failureText = "libcurl ei aloittanut siirtoa";
        finished.push_back(std::move(owned));
        continue;
      }
      // Read before the call, since the move into the map could otherwise empty the pointer first.
      CURL* easy = owned->easy;
      running.emplace(easy, std::move(owned));
    }
  }

  void collectFinished() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      auto found = running.find(easy);
      if (found == running.end()) continue;
      std::unique_ptr<Transfer> transfer = std::move(found->second);
      running.erase(found);
      curl_multi_remove_handle(multi, easy);
      --perHost[transfer->hostKey];
      record(*transfer, message->data.result);
      finished.push_back(std::move(transfer));
    }
  }

  void record(Transfer& transfer, CURLcode code) {
    HttpResponse& response = transfer.response;
    CURL* easy = transfer.easy;
    response.failure = classify(code, transfer);
    // The buffer has the more precise text when libcurl wrote one; otherwise the general text for
    // the code is used.
    response.failureText = transfer.error[0] ? transfer.error : curl_easy_strerror(code);
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
    // libcurl gives a null pointer when the answer had no such header.
    const char* type = nullptr;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type);
    response.contentType = type ? type : "";
    const char* url = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &url);
    response.finalUrl = url ? url : "";
    long requestSize = 0, headerSize = 0;
    curl_off_t bodySize = 0;
    curl_easy_getinfo(easy, CURLINFO_REQUEST_SIZE, &requestSize);
    curl_easy_getinfo(easy, CURLINFO_HEADER_SIZE, &headerSize);
    curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &bodySize);
    // Added, not assigned: tries that received 300 and 5000 bytes give 5300.
    response.bytesSent += static_cast<std::uint64_t>(requestSize);
    response.bytesReceived += static_cast<std::uint64_t>(headerSize) + static_cast<std::uint64_t>(bodySize);
  }

  // 429 and 5xx answers come again after the server's wait, while tries are left.
  bool scheduleRetry(std::unique_ptr<Transfer>& transfer) {
    const HttpResponse& response = transfer->response;
    const bool busy = response.failure == HttpResponse::Failure::None &&
                      (response.status == 429 || (response.status >= 500 && response.status <= 599));
    if (!busy || response.attempts >= settings.attempts) return false;
    // The server's wait comes first; without one the waits double: 1 s after the first try, 2 s
    // after the second, 4 s after the third.
    const std::chrono::seconds wait =
        retryAfter(transfer->retryAfter).value_or(std::chrono::seconds(1 << (response.attempts - 1)));
    // A longer wait is not shortened: the busy answer goes to the callback as it is.
    if (wait > settings.longestRetryWait) return false;
    transfer->release();
    transfer->notBefore = Clock::now() + wait;
    // On true the transfer has been moved away and the caller's pointer is empty.
    waiting.push_back(std::move(transfer));
    return true;
  }

  // A retry due in 300 ms gives 300, rounded up so that the loop does not wake just before it. A
  // request that could start now gives 0, and one held back by a full host does not shorten the
  // wait.
  std::chrono::milliseconds pollTimeout() const {
    std::chrono::milliseconds timeout = kLongestPoll;
    const Clock::time_point now = Clock::now();
    for (const auto& transfer : waiting)
      if (transfer->notBefore > now)
        timeout = std::min(timeout, std::chrono::ceil<std::chrono::milliseconds>(transfer->notBefore - now));
      else if (perHost.at(transfer->hostKey) < settings.hostParallelism)
        timeout = std::chrono::milliseconds(0);
    return timeout;
  }

  HttpSettings settings;
  CURLM* multi{nullptr};
  std::deque<std::unique_ptr<Transfer>> waiting;
  std::map<CURL*, std::unique_ptr<Transfer>> running;
  std::vector<std::unique_ptr<Transfer>> finished;
  std::map<std::string, int> perHost;
  std::uint64_t requests{0};
};

HttpClient::HttpClient(HttpSettings settings) : state_(std::make_unique<State>(std::move(settings))) {}
HttpClient::~HttpClient() = default;

void HttpClient::Add(HttpRequest request, Done done) {
  auto transfer = std::make_unique<Transfer>();
  // Taken before the request is moved from. A URL that cannot be parsed gets an empty key and
  // shares its count with others like it.
  transfer->hostKey = UrlHost(request.url);
  transfer->response.host = transfer->hostKey;
  transfer->request = std::move(request);
  transfer->done = std::move(done);
  // pollTimeout looks the host up with at(), which throws for a missing key.
  state_->perHost.try_emplace(transfer->hostKey, 0);
  state_->waiting.push_back(std::move(transfer));
}

// Returns when all three queues are empty. A callback may call Add: the new request joins the
// waiting queue and this same run carries it out.
void HttpClient::Run() {
  State& state = *state_;
  while (!state.waiting.empty() || !state.running.empty() || !state.finished.empty()) {
    state.startWaiting();
    int active = 0;
    curl_multi_perform(state.multi, &active);
    state.collectFinished();
    // The next requests go out before the answers are looked at, so that the transfers go on
    // while the answers are checked and written.
    if (!state.finished.empty()) {
      state.startWaiting();
      curl_multi_perform(state.multi, &active);
    }
    std::vector<std::unique_ptr<Transfer>> finished = std::move(state.finished);
    state.finished.clear();
    for (std::unique_ptr<Transfer>& transfer : finished) {
      // The queue owns the transfer again, so it must not be touched here; its callback waits for
      // the last try.
      if (state.scheduleRetry(transfer)) continue;
      transfer->done(transfer->response);
    }
    // With nothing running or waiting, a poll would only delay the return.
    if (!state.finished.empty() || (state.running.empty() && state.waiting.empty())) continue;
    curl_multi_poll(state.multi, nullptr, 0, static_cast<int>(state.pollTimeout().count()), nullptr);
  }
}

// Retries count as requests; redirects followed inside one transfer do not.
std::uint64_t HttpClient::RequestsMade() const { return state_->requests; }

// The port is left out, so services on different ports of one host share its limit. Empty when the
// URL does not parse.
std::string UrlHost(const std::string& url) {
  CURLU* parsed = curl_url();
  std::string host;
  char* part = nullptr;
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
    host = part;
    curl_free(part);
  }
  curl_url_cleanup(parsed);
  return host;
}

// Without flags the parser refuses a URL that lacks a scheme instead of guessing one, so such text
// is no web URL.
bool IsWebUrl(const std::string& url) {
  CURLU* parsed = curl_url();
  bool web = false;
  char* scheme = nullptr;
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK) {
    web = (std::strcmp(scheme, "http") == 0 || std::strcmp(scheme, "https") == 0) && !UrlHost(url).empty();
    curl_free(scheme);
  }
  curl_url_cleanup(parsed);
  return web;
}

}  // namespace verkkohaku
