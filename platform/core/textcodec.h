// Text encodings: UTF-8 throughout, with Windows-1252 for older files and the serial line.
#pragma once

#include <string>
#include <string_view>

namespace platform {

bool IsValidUtf8(std::string_view bytes);
std::string Cp1252ToUtf8(std::string_view bytes);
// Characters without a Windows-1252 form become '?'.
std::string Utf8ToCp1252(std::string_view text);
// The text itself when it is valid UTF-8, else its Windows-1252 reading.
std::string DecodeLegacyText(std::string_view bytes);

}  // namespace platform
