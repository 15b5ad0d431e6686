// What the fuzz targets share: the input as a file a parser can open by path (an in-memory
// file, rewritten for each input and opened through /proc/self/fd), and a private scratch
// folder for the targets whose parser writes files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// The path of a file that holds exactly `data` until the next call.
const std::string& InputFile(const std::uint8_t* data, std::size_t size);

// A new empty folder in the temporary directory, made the current directory on the first call
// and removed when the process ends; its path.
const std::string& ScratchDirectory();

}  // namespace fuzzing
