// What verkkohaku remembers between fetches, in VERKKOHAKU/ in the data directory: the last
// copy of each capabilities document with its ETag and Last-Modified (for the conditional
// request of the next fetch), the instants a service promised but did not give (tried a
// bounded number of times, then left alone), and the map each product was last sent.
// TILA.INI there is a profile file; each capabilities copy is a file of its own.
#pragma once

#include <map>
#include <string>

#include "verkkohaku/wmstime.h"

namespace verkkohaku {

inline constexpr const char* kMemoryDirectory = "VERKKOHAKU";
// An instant a service would not give is asked for in this many fetches, then no more.
inline constexpr int kMostTriesOfAnInstant = 3;

struct CachedDocument {
  bool held{false};
  std::string etag;
  std::string lastModified;
  std::string body;
};

class FetchMemory {
 public:
  // The memory beneath `dataDirectory`; the directory is made when first written.
  explicit FetchMemory(const std::string& dataDirectory);

  CachedDocument Document(const std::string& url) const;
  void StoreDocument(const std::string& url, const CachedDocument& document);

  // How many fetches have asked `letter`'s service for each instant it did not give.
  std::map<Millis, int> MissingInstants(char letter) const;
  void StoreMissingInstants(char letter, const std::map<Millis, int>& missing);

  // The GetMap URL of the map last sent for `letter`.
  std::string BackgroundSent(char letter) const;
  void StoreBackgroundSent(char letter, const std::string& url);

 private:
  std::string documentPath(const std::string& url) const;
  std::string statePath() const;
  bool ensureDirectory() const;

  std::string directory_;
};

}  // namespace verkkohaku
