// Access to ORVIKO.INI and to files in the same format (product and catalogue files).
//
// Every write is one atomic replacement of the file under the profile files' advisory lock
// (platform/core/profile.h), so two programs writing at once never lose each other's keys and
// a crash leaves the old file or the new one. Several writes that must reach the file together
// go through one ProfileChange; the catalogue serialises its own changes between the running
// copies (CatalogueLock, catalogue.h).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orviko/model/resstring.h"

// A section or key name: a number of the string table, or a text built at run time (such as
// a series section "Sarja.SAT").
class ProfileName {
 public:
  ProfileName(unsigned number) : text_(static_cast<int>(number)) {}
  ProfileName(const char* text) : text_(text) {}
  ProfileName(const ResString& text) : text_(text) {}
  ProfileName(const std::string& text) : text_(text.c_str()) {}

  const char* Text() const { return text_.Text(); }

 private:
  ResString text_;
};

namespace platform {
class ProfileWrites;
}

class ProfileFile {
 public:
  // Values are read up to this many characters.
  static constexpr std::size_t kMaxValueLength = 254;

  // No name: ORVIKO.INI in the Windows directory. A name starting with "." is taken in the
  // current directory (".\KUVA.INI" is KUVA.INI there). Any other name is used unchanged: a
  // bare name is in the Windows directory, a name with a directory part is a path.
  ProfileFile();
  explicit ProfileFile(std::string_view fileName);

  // The value (at most kMaxValueLength characters), or `defaultValue` when the key is missing.
  ResString GetText(const ProfileName& section, const ProfileName& key,
                    const char* defaultValue) const;
  // The leading integer of the value as a signed 16-bit number, or `defaultValue`.
  int GetInt(const ProfileName& section, const ProfileName& key, int defaultValue) const;
  // The leading decimal integer of the value, read whole (not cut to 16 bits), when it lies in
  // `lowest` ... `highest`; nothing when it lies outside; `defaultValue` when the key is missing
  // or empty. For counts, which a wrapped reading could turn negative.
  std::optional<int> GetIntInRange(const ProfileName& section, const ProfileName& key, int defaultValue,
                                   int lowest, int highest) const;
  // False when the file could not be written.
  bool PutText(const ProfileName& section, const ProfileName& key, const char* value) const;
  bool PutInt(const ProfileName& section, const ProfileName& key, int value) const;

  // The key names of `section` in file order, one at a time: FirstKey starts the walk,
  // NextKey goes on; an empty name ends it. Each ProfileFile keeps its own walk.
  ResString FirstKey(const ProfileName& section);
  ResString NextKey();

  // Removes the section named `bracketedName` ("[Sarja.SAT]", compared exactly, case
  // included) from ORVIKO.INI, keeping every other byte of the file.
  static void DeleteSection(std::string_view bracketedName);

 private:
  std::string fileName_;
  std::vector<std::string> keys_;
  std::size_t nextKey_{0};
};

// Writes to ORVIKO.INI that reach it together, as one atomic rewrite under the profile files'
// lock, each by the rules of a single write (platform::ProfileWrites): a kill or a crash leaves
// the file as it was before all of them or with all of them. Reads made before Commit see the
// file without them.
class ProfileChange {
 public:
  ProfileChange();
  ~ProfileChange();
  ProfileChange(const ProfileChange&) = delete;
  ProfileChange& operator=(const ProfileChange&) = delete;

  // False, with nothing recorded, for a name or value that a single write would refuse.
  bool PutText(const ProfileName& section, const ProfileName& key, const char* value);
  bool PutInt(const ProfileName& section, const ProfileName& key, int value);
  // As ProfileFile::DeleteSection, in its turn among the writes.
  void DeleteSection(std::string_view bracketedName);
  // False when ORVIKO.INI could not be written; it is then as it was.
  bool Commit();

 private:
  std::unique_ptr<platform::ProfileWrites> writes_;
};
