#include "tools/simulator/options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

namespace simulator {

namespace {

constexpr const char* kUsage =
    "usage: servicesim [--link PATH] [--products DIR] [--user NAME --password WORD]\n"
    "                  [--line-rate BPS] [--guard-ms MS] [--retransmit-ms MS] [--log FILE]\n"
    "                  [--exit-on-hangup] [--demo] [--drop-after BYTES] [--corrupt-rate R] [--seed N]\n"
    "                  [--corrupt-packet K[:TIMES]] [--repeat-packet K] [--skip-packet K]\n"
    "                  [--stall-after BYTES:MS] [--short-file K:BYTES]\n"
    "Plays a Hayes modem and the weather service on a pseudo-terminal whose device path it\n"
    "prints on the first line of its output. The product folder holds the files the service\n"
    "sends, named by product letter and time code, and folders named KZ_KUVA, KZ_TEKSTI,\n"
    "KZ_TAUSTA, KZ_EDUSTA, KZ_INI, KZ_TUOTE, KZ_LUETTELO and KZ_ASENNUS whose files it sends\n"
    "wrapped as that kind. --demo makes new synthetic frames of the demo's products at each\n"
    "fetch, dated after the newest one the caller holds.\n";

bool number(const char* text, long long& value) {
  char* end = nullptr;
  value = std::strtoll(text, &end, 10);
  return end != text && *end == '\0' && value >= 0;
}

// "A:B" with B optional when `second` has a default.
bool pair(const char* text, long long& first, long long& second, bool secondRequired) {
  const char* colon = std::strchr(text, ':');
  if (!colon) return !secondRequired && number(text, first);
  const std::string head(text, colon);
  return number(head.c_str(), first) && number(colon + 1, second);
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options& options) {
  Faults& f = options.faults;
  using Setter = std::function<bool(const char*)>;
  const std::map<std::string, Setter> withValue = {
      {"--link", [&](const char* v) { options.link = v; return true; }},
      {"--products", [&](const char* v) { options.products = v; return true; }},
      {"--user", [&](const char* v) { options.user = v; return true; }},
      {"--password", [&](const char* v) { options.password = v; return true; }},
      {"--log", [&](const char* v) { options.log = v; return true; }},
      {"--line-rate", [&](const char* v) { long long n; return number(v, n) && (options.lineRate = n, true); }},
      {"--guard-ms", [&](const char* v) { long long n; return number(v, n) && (options.guardMs = int(n), true); }},
      {"--retransmit-ms", [&](const char* v) { long long n; return number(v, n) && n > 0 && (options.retransmitMs = int(n), true); }},
      {"--drop-after", [&](const char* v) { long long n; return number(v, n) && (f.dropAfterBytes = n, true); }},
      {"--corrupt-rate", [&](const char* v) { f.corruptRate = std::atof(v); return f.corruptRate >= 0 && f.corruptRate <= 1; }},
      {"--seed", [&](const char* v) { long long n; return number(v, n) && (f.seed = std::uint32_t(n), true); }},
      {"--corrupt-packet", [&](const char* v) {
         long long k = 0, times = 1;
         return pair(v, k, times, false) && (f.corruptPacket = int(k), f.corruptTimes = int(times), true);
       }},
      {"--repeat-packet", [&](const char* v) { long long n; return number(v, n) && (f.repeatPacket = int(n), true); }},
      {"--skip-packet", [&](const char* v) { long long n; return number(v, n) && (f.skipPacket = int(n), true); }},
      {"--stall-after", [&](const char* v) {
         long long bytes = 0, ms = 0;
         return pair(v, bytes, ms, true) && (f.stallAfterBytes = bytes, f.stallMs = int(ms), true);
       }},
      {"--short-file", [&](const char* v) {
         long long k = 0, by = 0;
         return pair(v, k, by, true) && (f.shortFile = int(k), f.shortBy = by, true);
       }},
  };
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--exit-on-hangup") {
      options.exitOnHangUp = true;
      continue;
    }
    if (option == "--demo") {
      options.demo = true;
      continue;
    }
    if (option == "--help") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    }
    const auto found = withValue.find(option);
    if (found == withValue.end() || i + 1 >= argc || !found->second(argv[++i])) {
      std::fprintf(stderr, "servicesim: bad option %s\n%s", option.c_str(), kUsage);
      return false;
    }
  }
  return true;
}

}  // namespace simulator
