// The archive format: a plain sequence of stored files with no header and no trailer. Each
// entry is
//
//   name       n bytes of text and a zero byte; directories separated by '\'
//   size       4 bytes, unsigned, least significant byte first
//   time stamp 14 ASCII digits YYYYMMDDhhmmss (local time) and one unused byte
//   data       size bytes, stored unchanged
//
// The archive ends where a time stamp cannot be read in full, which is also how an empty or a
// finished archive ends.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/core/timestamp.h"

namespace paksari {

// Names are below 4096 bytes; a longer run without a zero byte is not a name.
inline constexpr std::size_t kMaxNameLength = 4095;
inline constexpr std::size_t kSizeFieldLength = 4;
inline constexpr std::size_t kTimeStampFieldLength = platform::kTimeStampDigits + 1;

// A stamp with any character but a digit is not valid and reads as zeros.
struct ArchiveTime : platform::TimeStamp {
  bool valid{false};
};

struct EntryHeader {
  std::string name;  // as stored: bytes, '\' separators
  std::uint32_t size{0};
  ArchiveTime time;
};

enum class HeaderStatus {
  Entry,       // a complete header; the data follows
  End,         // no complete time stamp: the archive is finished
  NameTooLong  // no zero byte within the longest possible name
};

HeaderStatus ReadEntryHeader(std::FILE* archive, EntryHeader& header);

}  // namespace paksari
