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
// UTF-8 text from outside input made fit for one line of a list or a log: the control
// characters that would break the line or drive a terminal (U+0000 to U+001F, U+007F and
// U+0080 to U+009F) are shown as \xHH and \u00HH, and bytes that are not UTF-8 as \xHH.
// Everything else stays as it is.
std::string VisibleText(std::string_view text);

// The form under which names are compared without regard to case: A-Z and the Latin-1
// capitals with marks (U+00C0 to U+00DE but U+00D7, the multiplication sign) become small
// letters, so that "PÄIVITYKSET" and "päivitykset" are one name.
std::string FoldCase(std::string_view name);

}  // namespace platform
