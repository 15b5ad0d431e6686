// Writing the entries of an archive below a target directory, one at a time, with a list line
// for each entry and for each problem.
#pragma once

#include <cstdio>
#include <functional>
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

std::string EntryListLine(const std::string& outputPath, const EntryHeader& header);

}  // namespace paksari
