/*
 * Keeps what one fetch leaves for the next: a file for each capabilities URL, and a profile file
 * with a section for each product letter. A read that finds nothing returns an empty value, and a
 * write is skipped without a message when the directory cannot be made, so a caller has to manage
 * with nothing remembered.
 */
#include "verkkohaku/fetchmemory.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/core/files.h"
#include "platform/core/profile.h"

namespace verkkohaku {

namespace {

constexpr const char* kStateFile = "TILA.INI";
constexpr const char* kMissingKey = "Puuttuvat";
constexpr const char* kBackgroundKey = "Tausta";

// FNV-1a: a file name for a URL that stays the same from fetch to fetch.
std::string hashText(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ULL;
  // The unsigned type matters: a sign-extended byte above 127 would give another hash, and so
  // another file name, on platforms where char is signed.
  for (const unsigned char c : text) hash = (hash ^ c) * 1099511628211ULL;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

std::string productSection(char letter) { return std::string("Tuote.") + letter; }

}  // namespace

FetchMemory::FetchMemory(const std::string& dataDirectory) : directory_(dataDirectory + "/" + kMemoryDirectory) {}

std::string FetchMemory::statePath() const { return directory_ + "/" + kStateFile; }

std::string FetchMemory::documentPath(const std::string& url) const { return directory_ + "/" + hashText(url) + ".KOP"; }

// Makes one level only, so the data directory itself must exist.
bool FetchMemory::ensureDirectory() const { return ::mkdir(directory_.c_str(), 0755) == 0 || errno == EEXIST; }

// A copy is one file: its URL, ETag and Last-Modified on a line each, then the document as it
// came. Written whole, it can never vouch for another document than its own.
CachedDocument FetchMemory::Document(const std::string& url) const {
  CachedDocument document;
  std::string bytes;
  if (!platform::ReadFileContents(documentPath(url), bytes)) return document;
  std::string_view rest = bytes;
  std::string_view lines[3];
  for (std::string_view& line : lines) {
    const std::size_t end = rest.find('\n');
    // A file cut short within its three header lines counts as no copy.
    if (end == std::string_view::npos) return document;
    line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
  }
  // Two URLs could share a hash and so a file; the stored URL tells them apart, and a copy of the
  // other one counts as absent.
  if (lines[0] != url) return document;
  document.etag = lines[1];
  document.lastModified = lines[2];
  document.body = rest;
  // With neither ETag nor Last-Modified no conditional request can be made, so the copy is of no
  // use.
  document.held = !document.etag.empty() || !document.lastModified.empty();
  return document;
}

void FetchMemory::StoreDocument(const std::string& url, const CachedDocument& document) {
  if (!ensureDirectory()) return;
  // The body comes last because it may hold line breaks of its own; the three fields before it
  // must not.
  std::string bytes = url + "\n" + document.etag + "\n" + document.lastModified + "\n";
  bytes += document.body;
  platform::ReplaceFileAtomically(documentPath(url), bytes);
}

std::map<Millis, int> FetchMemory::MissingInstants(char letter) const {
  std::map<Millis, int> missing;
  const std::string text = platform::ProfileString(productSection(letter), kMissingKey, "", statePath());
  long long at = 0;
  int tries = 0;
  int read = 0;
  // Reads a list such as "1000*2,2000*1" as instant 1000 asked in two fetches and 2000 in one. %n
  // stores how many characters were read but is not part of sscanf's count, so 2 means a whole
  // pair. Reading stops at the first piece of another form and keeps the pairs before it.
  for (const char* cursor = text.c_str(); std::sscanf(cursor, "%lld*%d%n", &at, &tries, &read) == 2; cursor += read) {
    missing[at] = tries;
    if (cursor[read] == ',') ++read;
  }
  return missing;
}

void FetchMemory::StoreMissingInstants(char letter, const std::map<Millis, int>& missing) {
  // With nothing to store and nothing stored there is no write, so the directory is not made for
  // it. An empty map over a stored list does go on, and passes a null value, which in the Windows
  // function of this name deletes the key.
  if (missing.empty() && MissingInstants(letter).empty()) return;
  if (!ensureDirectory()) return;
  std::string text;
  for (const auto& [at, tries] : missing) text += (text.empty() ? "" : ",") + std::to_string(at) + "*" + std::to_string(tries);
  WritePrivateProfileString(productSection(letter).c_str(), kMissingKey, text.empty() ? nullptr : text.c_str(),
                            statePath().c_str());
}

std::string FetchMemory::BackgroundSent(char letter) const {
  return platform::ProfileString(productSection(letter), kBackgroundKey, "", statePath());
}

// Called only after the map has been written to the download directory, so a failed delivery is
// tried again by the next fetch.
void FetchMemory::StoreBackgroundSent(char letter, const std::string& url) {
  if (!ensureDirectory()) return;
  WritePrivateProfileString(productSection(letter).c_str(), kBackgroundKey, url.c_str(), statePath().c_str());
}

}  // namespace verkkohaku
