// The private-profile functions on an arbitrary file: every section, every key of it and every
// value are read back through buffers of exactly the size passed (so that the address
// sanitizer sees a byte written past one), and values are written and read again. Checked
// besides the sanitizers: what comes back fits its buffer and ends in NUL, a value that was
// written reads back as written, and writes made as one change (ProfileWrites) leave the file
// byte for byte as the same writes made one by one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/profile.h"
#include "testsupport/fuzzinput.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// A lookup through a buffer of `size` bytes; the result checked against the Windows rules.
std::string Lookup(const char* section, const char* key, DWORD size, const std::string& file) {
  auto buffer = std::make_unique<char[]>(size);
  const bool list = section == nullptr || key == nullptr;
  const DWORD length = GetPrivateProfileString(section, key, list ? "" : "fallback", buffer.get(), size, file.c_str());
  Check(length < size && buffer[length] == '\0');
  return std::string(buffer.get(), length);
}

std::vector<std::string> Names(const std::string& list) {
  std::vector<std::string> names;
  for (std::size_t start = 0; start < list.size();) {
    const std::size_t end = list.find('\0', start);
    names.push_back(list.substr(start, end - start));
    start = end == std::string::npos ? list.size() : end + 1;
  }
  return names;
}

void WriteAndReadBack(const char* section, const char* key, const std::string& file) {
  constexpr const char* kValue = "written value";
  if (!WritePrivateProfileString(section, key, kValue, file.c_str())) return;
  Check(Lookup(section, key, 64, file) == kValue);
}

std::string Contents(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A key changed, a key deleted, a section deleted and a new section, on a copy of the file as
// one change and on the file one write at a time.
void ChangeMatchesSingleWrites(const std::vector<std::string>& sections, const std::string& file) {
  static const std::string copy = fuzzing::ScratchDirectory() + "/fuzz-change.ini";
  std::ofstream(copy, std::ios::binary | std::ios::trunc) << Contents(file);
  WritePrivateProfileString(nullptr, nullptr, nullptr, copy.c_str());
  struct Write {
    std::string section;
    std::optional<std::string> key;
    std::optional<std::string> value;
  };
  std::vector<Write> writes;
  if (!sections.empty()) {
    const std::vector<std::string> keys = Names(Lookup(sections.front().c_str(), nullptr, 1 << 16, file));
    if (!keys.empty()) writes.push_back({sections.front(), keys.front(), "changed"});
    if (keys.size() > 1) writes.push_back({sections.front(), keys.back(), std::nullopt});
  }
  if (sections.size() > 1) writes.push_back({sections.back(), std::nullopt, std::nullopt});
  writes.push_back({"Uusi", "Avain", "arvo"});
  platform::ProfileWrites change(copy);
  for (const Write& write : writes) {
    const char* key = write.key ? write.key->c_str() : nullptr;
    const char* value = write.value ? write.value->c_str() : nullptr;
    const bool single = WritePrivateProfileString(write.section.c_str(), key, value, file.c_str());
    Check(change.Write(write.section.c_str(), key, value) == single);
  }
  Check(change.Commit());
  Check(Contents(copy) == Contents(file));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string file = fuzzing::ScratchDirectory() + "/fuzz.ini";
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  WritePrivateProfileString(nullptr, nullptr, nullptr, file.c_str());  // the cache forgets the file

  const DWORD small = size > 0 ? 1 + data[0] % 16 : 1;
  Lookup(nullptr, nullptr, small, file);
  const std::vector<std::string> sections = Names(Lookup(nullptr, nullptr, 1 << 16, file));
  for (const std::string& section : sections) {
    Lookup(section.c_str(), nullptr, small, file);
    for (const std::string& key : Names(Lookup(section.c_str(), nullptr, 1 << 16, file))) {
      Lookup(section.c_str(), key.c_str(), small, file);
      Lookup(section.c_str(), key.c_str(), 4096, file);
      (void)GetPrivateProfileInt(section.c_str(), key.c_str(), -1, file.c_str());
    }
  }
  if (!sections.empty()) {
    const std::vector<std::string> keys = Names(Lookup(sections.front().c_str(), nullptr, 1 << 16, file));
    if (!keys.empty()) WriteAndReadBack(sections.front().c_str(), keys.front().c_str(), file);
  }
  WriteAndReadBack("Fuzz", "Key", file);
  ChangeMatchesSingleWrites(sections, file);
  return 0;
}
