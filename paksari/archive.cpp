#include "paksari/archive.h"

#include <array>
#include <string_view>

namespace paksari {

namespace {

bool readName(std::FILE* archive, std::string& name) {
  name.clear();
  for (int c; (c = std::getc(archive)) != EOF && c != 0;) {
    if (name.size() == kMaxNameLength) return false;
    name.push_back(static_cast<char>(c));
  }
  return true;
}

std::uint32_t littleEndian32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace

HeaderStatus ReadEntryHeader(std::FILE* archive, EntryHeader& header) {
  if (!readName(archive, header.name)) return HeaderStatus::NameTooLong;
  // Size and stamp are read as one run: an archive that stops anywhere in them has no
  // complete stamp, and that is its end.
  std::array<unsigned char, kSizeFieldLength + kTimeStampFieldLength> fields{};
  if (std::fread(fields.data(), 1, fields.size(), archive) != fields.size())
    return HeaderStatus::End;
  header.size = littleEndian32(fields.data());
  const auto* stamp = reinterpret_cast<const char*>(fields.data() + kSizeFieldLength);
  const auto time = platform::ParseTimeStamp(std::string_view(stamp, platform::kTimeStampDigits));
  header.time = time ? ArchiveTime{*time, true} : ArchiveTime{};
  return HeaderStatus::Entry;
}

}  // namespace paksari
