// The fuzz input as a file the readers can open by path: an in-memory file, rewritten for
// each input and opened through /proc/self/fd.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// The path of a file that holds exactly `data` until the next call.
const std::string& InputFile(const std::uint8_t* data, std::size_t size);

}  // namespace fuzzing
