// The private-profile functions with the Windows behaviour, on UTF-8 files (a file that is not
// valid UTF-8 is read as Windows-1252). Names and values passed in and out are UTF-8.
//
// File names: a name without a directory part is taken in the Windows directory; any other
// name is used as a path ('\' counts as a separator).
#pragma once

#include <functional>
#include <string>

#include "wintypes.h"

// section == nullptr: the section list; key == nullptr: the key list of the section. Lists are
// NUL-separated with a final extra NUL. Returns the number of bytes written, without the NUL.
DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                              char* buffer, DWORD size, const char* fileName);
UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                          const char* fileName);
// value == nullptr deletes the key; key == nullptr deletes the section.
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* fileName);

namespace platform {

// The same lookup without a buffer limit.
std::string ProfileString(const std::string& section, const std::string& key,
                          const std::string& defaultValue, const std::string& fileName);

// The path a profile file name stands for (see above).
std::string ProfilePath(const std::string& fileName);

// Rewrites a file under the profile files' advisory lock: `edit` receives the current bytes
// (empty when there is no file) and changes them in place; returning false leaves the file as
// it was. The new bytes replace the file atomically. False when the file cannot be written.
bool RewriteFileLocked(const std::string& path, const std::function<bool(std::string&)>& edit);

}  // namespace platform
