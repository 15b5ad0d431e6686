// The texts that accompany images and the bulletins from the service: read up to a limit, in
// UTF-8 or, for older files and files from the service that are not, in Windows-1252.
#pragma once

#include <cstddef>
#include <string>

// Texts are read this far; longer files are cut there.
inline constexpr std::size_t kMaxTextBytes = 4095;

// The first `maxBytes` bytes of the file at `path` (found without regard to case) as UTF-8;
// empty when the file does not open. A cut that splits a UTF-8 character leaves that
// character out rather than reading the whole text as Windows-1252.
std::string ReadTextFile(const std::string& path, std::size_t maxBytes = kMaxTextBytes);
