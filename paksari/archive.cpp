#include "paksari/archive.h"

#include <array>

#include "platform/core/dostime.h"

namespace paksari {

namespace {

struct StampField {
  std::size_t offset{0};
  std::size_t length{0};
  int ArchiveTime::*field{nullptr};
};

constexpr std::array<StampField, 6> kStampFields{{
    {0, 4, &ArchiveTime::year},
    {4, 2, &ArchiveTime::month},
    {6, 2, &ArchiveTime::day},
    {8, 2, &ArchiveTime::hour},
    {10, 2, &ArchiveTime::minute},
    {12, 2, &ArchiveTime::second},
}};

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
  header.time = ParseTimeStamp(std::string_view(stamp, kTimeStampDigits));
  return HeaderStatus::Entry;
}

ArchiveTime ParseTimeStamp(std::string_view digits) {
  if (digits.size() != kTimeStampDigits) return {};
  for (char c : digits)
    if (c < '0' || c > '9') return {};
  ArchiveTime time;
  for (const StampField& f : kStampFields) {
    int value = 0;
    for (char c : digits.substr(f.offset, f.length)) value = value * 10 + (c - '0');
    time.*f.field = value;
  }
  time.valid = true;
  return time;
}

std::time_t ToTimeValue(const ArchiveTime& time) {
  std::tm tm{};
  tm.tm_year = time.year - 1900;
  tm.tm_mon = time.month - 1;
  tm.tm_mday = time.day;
  tm.tm_hour = time.hour;
  tm.tm_min = time.minute;
  tm.tm_sec = time.second;
  return platform::MakeTimeNoDst(tm);
}

}  // namespace paksari
