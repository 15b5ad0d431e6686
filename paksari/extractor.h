// Writing the entries of an archive below a target directory, one at a time, with a list line
// for each entry and for each problem.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "paksari/archive.h"

namespace paksari {

inline constexpr std::size_t kDataBlockSize = 4096;

struct ExtractionSettings {
  std::string targetDirectory{"."};
  bool listOnly{false};
};

struct ExtractionOutcome {
  // Every entry was written as stored: nothing was cut short, refused or left unwritten.
  bool complete{true};
};

using ListLineSink = std::function<void(const std::string&)>;

// Reads entries from the archive's current position until it ends or is found damaged.
// Pending messages are dispatched after every data block.
ExtractionOutcome ExtractArchive(std::FILE* archive, const ExtractionSettings& settings,
                                 const ListLineSink& addLine);

// An entry name (separators '/', already converted) that stays inside the target directory:
// it does not begin with a separator, holds no drive and has no ".." part.
bool IsSafeEntryName(std::string_view name);

// Where an entry goes: the name itself below ".", else target directory, '/', name.
std::string OutputPathFor(const std::string& targetDirectory, const std::string& name);

// Whether the spaces that fill a cut entry may be written: at most 90 % of the space still
// free, so that an archive of a few bytes that claims gigabytes cannot fill the disk. Where
// the free space cannot be told, the fill is tried (and a full disk then fails its writes).
bool FillLeavesRoom(std::uint64_t fill, std::optional<std::uint64_t> available);

// The entry's list line; control characters in the path are shown escaped
// (platform::VisibleText), so a name cannot break the list or drive a terminal.
std::string EntryListLine(const std::string& outputPath, const EntryHeader& header);

}  // namespace paksari
