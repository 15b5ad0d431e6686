// The local test map service (tools/mapservice/testmapservice.py) as a test starts it: a real
// HTTP server on 127.0.0.1 with a free port it reports, a log of every request it answered,
// and its clock, which a test may freeze and move on. The test program is built with
// PILVIKKO_MAP_SERVICE naming the script.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/childprocess.h"
#include "testsupport/workspace.h"

namespace testsupport {

struct MapServiceOptions {
  std::optional<double> now;           // the service's clock, frozen there
  int delayMs{0};                      // each GetMap answered after this long
  std::filesystem::path mapserver;     // where MapServer's rasters go; empty: no MapServer
  std::filesystem::path tls;           // HTTPS with this certificate and key (PEM); empty: HTTP
};

struct MapServiceRequest {
  std::string path;
  std::string query;                           // as it came
  std::map<std::string, std::string> params;   // names in upper case
  std::map<std::string, std::string> headers;  // names in lower case
  int status{0};
  std::string contentType;
  long long bytes{0};
  bool complete{false};
  int concurrent{0};
  double start{0};
  double end{0};
  std::string encoding;

  bool IsGetMap() const { return params.count("REQUEST") && params.at("REQUEST") == "GetMap"; }
  bool IsCapabilities() const { return params.count("REQUEST") && params.at("REQUEST") == "GetCapabilities"; }
  std::string Param(const std::string& name) const {
    const auto found = params.find(name);
    return found == params.end() ? "" : found->second;
  }
};

class TestMapService {
 public:
  TestMapService(const std::filesystem::path& scratch, const MapServiceOptions& options = {})
      : log_(scratch / "palvelu.log"), output_(scratch / "palvelu.out") {
    std::vector<std::string> args{"/usr/bin/python3", PILVIKKO_MAP_SERVICE, "--port", "0", "--log", log_.string()};
    if (options.now) args.insert(args.end(), {"--now", std::to_string(*options.now)});
    if (options.delayMs) args.insert(args.end(), {"--delay-ms", std::to_string(options.delayMs)});
    if (!options.mapserver.empty()) args.insert(args.end(), {"--mapserver", options.mapserver.string()});
    if (!options.tls.empty()) args.insert(args.end(), {"--tls", options.tls.string()});
    scheme_ = options.tls.empty() ? "http" : "https";
    process_ = std::make_unique<ChildProcess>(args, output_.string());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (port_ == 0 && process_->running() && std::chrono::steady_clock::now() < end) {
      const std::string said = readFile(output_);
      if (const auto at = said.find("PORT "); at != std::string::npos && said.find('\n', at) != std::string::npos)
        port_ = std::stoi(said.substr(at + 5));
      else std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  bool Started() const { return port_ != 0; }
  int Port() const { return port_; }
  std::string Url(const std::string& path = "/wms") const {
    return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
  }
  // What the service said on its output (its errors), for a failing test's message.
  std::string Output() const { return readFile(output_); }

  std::vector<MapServiceRequest> Requests() const {
    std::vector<MapServiceRequest> requests;
    const std::string log = readFile(log_);
    for (std::size_t at = 0; at < log.size();) {
      const std::size_t end = std::min(log.find('\n', at), log.size());
      const QJsonObject entry = QJsonDocument::fromJson(QByteArray::fromStdString(log.substr(at, end - at))).object();
      at = end + 1;
      if (entry.isEmpty() || entry.value("path").toString().startsWith("/_ohjaus")) continue;
      MapServiceRequest request;
      request.path = entry.value("path").toString().toStdString();
      request.query = entry.value("query").toString().toStdString();
      const QJsonObject params = entry.value("params").toObject();
      for (auto it = params.begin(); it != params.end(); ++it) request.params[it.key().toStdString()] = it.value().toString().toStdString();
      const QJsonObject headers = entry.value("request_headers").toObject();
      for (auto it = headers.begin(); it != headers.end(); ++it) request.headers[it.key().toStdString()] = it.value().toString().toStdString();
      request.status = entry.value("status").toInt();
      request.contentType = entry.value("content_type").toString().toStdString();
      request.bytes = static_cast<long long>(entry.value("bytes").toDouble());
      request.complete = entry.value("complete").toBool();
      request.concurrent = entry.value("concurrent").toInt();
      request.start = entry.value("start").toDouble();
      request.end = entry.value("end").toDouble();
      request.encoding = entry.value("encoding").toString().toStdString();
      requests.push_back(std::move(request));
    }
    return requests;
  }
  void ForgetRequests() const { writeFile(log_, ""); }

  // The service's clock: frozen at `epoch`, or moved on by `seconds`.
  bool SetClock(double epoch) const { return control("t=" + std::to_string(epoch)); }
  bool MoveClock(double seconds) const { return control("siirto=" + std::to_string(seconds)); }

 private:
  // One GET of the control path over a plain socket: the service's own clock, not a map request.
  bool control(const std::string& query) const {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool done = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    const std::string request = "GET /_ohjaus/nyt?" + query + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    done = done && ::write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size());
    char answer[256];
    done = done && ::read(fd, answer, sizeof answer) > 12 && std::string(answer, 12).ends_with("200");
    ::close(fd);
    return done;
  }

  std::filesystem::path log_;
  std::filesystem::path output_;
  std::unique_ptr<ChildProcess> process_;
  int port_{0};
  std::string scheme_{"http"};
};

}  // namespace testsupport
