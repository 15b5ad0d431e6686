// Archives built byte by byte, so that each test shows the bytes it feeds the extractor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace paksari::fixtures {

inline constexpr const char* kStamp1995 = "19951203120000";

struct TestEntry {
  std::string name;
  std::string data;
  std::string stamp{kStamp1995};
  std::optional<std::uint32_t> declaredSize{};  // the data's own size when not given
};

inline std::string EntryBytes(const TestEntry& entry) {
  const std::uint32_t size = entry.declaredSize.value_or(static_cast<std::uint32_t>(entry.data.size()));
  std::string bytes = entry.name;
  bytes.push_back('\0');
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((size >> shift) & 0xFF));
  bytes += entry.stamp;
  bytes.push_back('\0');
  return bytes + entry.data;
}

inline std::string ArchiveBytes(const std::vector<TestEntry>& entries) {
  std::string bytes;
  for (const TestEntry& entry : entries) bytes += EntryBytes(entry);
  return bytes;
}

}  // namespace paksari::fixtures
