// The private-profile functions with the Windows behaviour, on UTF-8 files (a line that is not
// valid UTF-8 is read as Windows-1252, that line alone). Names and values passed in and out
// are UTF-8.
//
// File names: a name without a directory part is taken in the Windows directory; any other
// name is used as a path ('\' counts as a separator). Where the file does not exist as spelled,
// the same name in another case is taken, as on a DOS file system.
//
// Names are compared without regard to case for A-Z and the Latin-1 letters with marks
// (ä/Ä, ö/Ö, å/Å, é/É, ...); the first matching section and the first matching key win.
//
// A write keeps every byte of the file outside the line it changes (a Windows-1252 line it
// does not touch stays Windows-1252) and writes the changed or new line in UTF-8 with the
// file's own line ending (LF for a new file). Writes replace the file atomically under an
// advisory lock; a file without write permission (a read-only file) is not rewritten.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/wintypes.h"

// section == nullptr: the section list; key == nullptr: the key list of the section. Lists are
// NUL-separated with a final extra NUL. Returns the number of bytes written, without the NUL.
// A value or default cut to fit the buffer is cut at a character boundary.
DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                              char* buffer, DWORD size, const char* fileName);
// The leading integer of the value (sign, 0x and 0b prefixes), modulo 2^32; the default when
// the key is missing or its value empty.
UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                          const char* fileName);
// value == nullptr deletes the key; key == nullptr deletes the section. FALSE when the file
// cannot be written, and for a line break in a name or value, ']' in a section name, or '=' in
// (or '[' at the start of) a key name: those would change the file's structure.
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
// it was. The new bytes replace the file atomically. False when the file cannot be written,
// and when it is read-only. Copies that killed writers left beside the file are removed.
// `edit` must not write profile files itself (the lock is not recursive).
bool RewriteFileLocked(const std::string& path, const std::function<bool(std::string&)>& edit);

// Several changes of one profile file that reach it together: each is applied in its turn to
// the file's bytes, by the very rules of WritePrivateProfileString, and the file is rewritten
// once (RewriteFileLocked). Nothing reaches the file before Commit, so a kill before it leaves
// the file as it was and one after it leaves every change; reads made meanwhile see the file
// without them.
class ProfileWrites {
 public:
  explicit ProfileWrites(std::string fileName);

  // As WritePrivateProfileString: a null key deletes the section, a null value the key. False,
  // with nothing recorded, for what that function refuses (a line break in a name or value, ']'
  // in a section name, '=' in or '[' at the start of a key name, a null section).
  bool Write(const char* section, const char* key, const char* value);
  // A change the caller makes to the bytes (a section removed by a rule of its own), in its turn
  // among the writes; it returns false when it leaves the bytes as they were.
  void Edit(std::function<bool(std::string&)> edit);
  // Applies the changes to the file as it is now and replaces it once. False when it could not
  // be written (a read-only file among the reasons); the file is then as it was. The changes
  // are spent either way.
  bool Commit();

 private:
  std::string fileName_;
  bool usable_{false};
  std::vector<std::function<bool(std::string&)>> edits_;
};

// Reads keep a parsed copy of each file, checked against the file's stat on every lookup.
// Switching it off (for comparison in benchmarks) parses the file on every lookup.
void SetProfileCacheEnabled(bool enabled);

}  // namespace platform
