#include "platform/core/profile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/core/textcodec.h"
#include "platform/core/windir.h"

namespace platform {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr BOOL kFalse = 0;

// ---------------------------------------------------------------------------------------------
// Names, values and buffers

constexpr std::string_view kBlanks = " \t\r\v\f";

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string_view withoutLeadingBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// A name or value from a caller, as UTF-8 (bytes that are not UTF-8 are taken as Windows-1252).
std::string callerText(const char* text) { return DecodeLegacyText(text ? text : ""); }

std::string callerName(const char* name) { return std::string(trimmed(callerText(name))); }

bool isQuoted(std::string_view value) {
  return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
         value.back() == value.front();
}

std::string_view unquoted(std::string_view value) {
  return isQuoted(value) ? value.substr(1, value.size() - 2) : value;
}

// The default as the functions use it: a missing one is empty, trailing spaces go.
std::string_view effectiveDefault(const char* defaultValue) {
  std::string_view text = defaultValue ? defaultValue : "";
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The largest length up to `length` that does not end inside a UTF-8 sequence.
std::size_t characterBoundary(std::string_view text, std::size_t length) {
  if (length >= text.size()) return text.size();
  for (int back = 0; back < 3 && length > 0; ++back) {
    if ((static_cast<unsigned char>(text[length]) & 0xC0) != 0x80) break;
    --length;
  }
  return length;
}

DWORD copyToBuffer(std::string_view text, char* buffer, DWORD size) {
  const std::size_t length = characterBoundary(text, size - 1);
  std::copy_n(text.data(), length, buffer);  // an empty text may have no address at all
  buffer[length] = '\0';
  return static_cast<DWORD>(length);
}

// A quoted value is cut to the buffer with its quotes and loses them afterwards, so a value
// that just fits without them comes back one character short (as the Windows functions do).
DWORD copyValueToBuffer(std::string_view value, char* buffer, DWORD size) {
  if (!isQuoted(value)) return copyToBuffer(value, buffer, size);
  std::string_view cut = value.substr(0, characterBoundary(value, size - 1));
  if (cut.size() == value.size()) cut.remove_suffix(1);
  return copyToBuffer(cut.substr(cut.empty() ? 0 : 1), buffer, size);
}

// `list` holds names each ended by NUL; the buffer gets them and one more NUL. A list that
// does not fit with a byte to spare is cut to size - 2 bytes and ended by a single NUL.
DWORD copyListToBuffer(std::string_view list, char* buffer, DWORD size) {
  const std::size_t length =
      list.size() + 2 <= size ? list.size() : characterBoundary(list, size - 2);
  std::memcpy(buffer, list.data(), length);
  buffer[length] = '\0';
  return static_cast<DWORD>(length);
}

UINT parseProfileInt(std::string_view text) {
  std::size_t i = text.find_first_not_of(kBlanks);
  if (i == std::string_view::npos) return 0;
  const bool negative = text[i] == '-';
  if (text[i] == '-' || text[i] == '+') ++i;
  constexpr unsigned kNotADigit = 99;
  const auto digitValue = [&](std::size_t at) -> unsigned {
    if (at >= text.size()) return kNotADigit;
    const char c = text[at];
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    return kNotADigit;
  };
  unsigned base = 10;
  if (i + 2 < text.size() && text[i] == '0') {
    const char prefix = static_cast<char>(text[i + 1] | 0x20);
    if (prefix == 'x' && digitValue(i + 2) < 16) base = 16;
    if (prefix == 'b' && digitValue(i + 2) < 2) base = 2;
    if (base != 10) i += 2;
  }
  UINT result = 0;  // wraps modulo 2^32, as measured
  for (; digitValue(i) < base; ++i) result = result * base + digitValue(i);
  return negative ? 0u - result : result;
}

// ---------------------------------------------------------------------------------------------
// A profile file parsed once: its lines, its sections and their keys, indexed by folded name.
// The lines before the first header form a section without a name that always comes first.

struct Line {
  std::size_t begin{0};
  std::size_t contentEnd{0};  // before the line ending
  std::size_t end{0};         // after the line ending
};

struct Key {
  std::string_view name;
  std::string_view value;  // trimmed, quotes still on
  std::size_t line{0};
};

struct Section {
  std::string_view name;
  std::size_t headerLine{kNone};    // kNone for the lines before the first header
  std::size_t endLine{0};           // the next header, or the number of lines
  std::size_t lastTextLine{kNone};  // the last line that is not blank, header included
  std::vector<Key> keys;
  std::unordered_map<std::string, std::size_t> keyIndex;  // folded name -> first key

  const Key* findKey(std::string_view keyName) const {
    const auto found = keyIndex.find(FoldCase(keyName));
    return found == keyIndex.end() ? nullptr : &keys[found->second];
  }
};

class ParsedProfile {
 public:
  // `text` is the file's bytes: each line is read as UTF-8, or as Windows-1252 where it is not
  // valid UTF-8, so one stray byte changes the reading of its own line only. Positions are
  // those of the bytes, so an edit changes the lines it means and no others.
  explicit ParsedProfile(std::string text)
      : text_(std::move(text)), allUtf8_(IsValidUtf8(text_)) {
    splitLines();
    collectSections();
  }
  // Sections and keys point into text_, so the object stays where it was built.
  ParsedProfile(const ParsedProfile&) = delete;
  ParsedProfile& operator=(const ParsedProfile&) = delete;

  const Line& line(std::size_t index) const { return lines_[index]; }

  const Section* findSection(std::string_view name) const {
    const auto found = sectionIndex_.find(FoldCase(name));
    return found == sectionIndex_.end() ? nullptr : &sections_[found->second];
  }

  // The section names, each ended by NUL; the unnamed sections are left out.
  std::string sectionList() const {
    std::string list;
    for (const Section& section : sections_) {
      if (section.name.empty()) continue;
      list += section.name;
      list += '\0';
    }
    return list;
  }

  // The key names, each ended by NUL; comment keys (";...") are left out, duplicates are not.
  static std::string keyList(const Section& section) {
    std::string list;
    for (const Key& key : section.keys) {
      if (key.name.starts_with(';')) continue;
      list += key.name;
      list += '\0';
    }
    return list;
  }

  // The line ending new lines get: the file's first one, LF when it has none.
  std::string_view lineEnding() const {
    const std::size_t newline = text_.find('\n');
    return newline != std::string::npos && newline > 0 && text_[newline - 1] == '\r' ? "\r\n"
                                                                                      : "\n";
  }

 private:
  void splitLines() {
    std::size_t begin = 0;
    while (begin < text_.size()) {
      const void* found = std::memchr(text_.data() + begin, '\n', text_.size() - begin);
      Line line;
      line.begin = begin;
      if (found == nullptr) {
        line.contentEnd = line.end = text_.size();
      } else {
        line.end = static_cast<std::size_t>(static_cast<const char*>(found) - text_.data()) + 1;
        line.contentEnd = line.end - 1;
        if (line.contentEnd > begin && text_[line.contentEnd - 1] == '\r') --line.contentEnd;
      }
      lines_.push_back(line);
      begin = line.end;
    }
  }

  // A NUL ends the text of its line, as it would for the C strings the file was made of. The
  // byte-order mark that some editors put at the start of a UTF-8 file is not text.
  std::string_view content(const Line& line) {
    std::string_view text(text_.data() + line.begin, line.contentEnd - line.begin);
    if (line.begin == 0 && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    if (!allUtf8_ && !IsValidUtf8(text)) text = decodedLines_.emplace_back(Cp1252ToUtf8(text));
    return trimmed(text.substr(0, text.find('\0')));
  }

  static std::optional<std::string_view> headerName(std::string_view content) {
    if (!content.starts_with('[')) return std::nullopt;
    const std::size_t close = content.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return trimmed(content.substr(1, close - 1));
  }

  void collectSections() {
    sections_.emplace_back();
    for (std::size_t index = 0; index < lines_.size(); ++index) {
      const std::string_view text = content(lines_[index]);
      if (const auto name = headerName(text)) {
        sections_.back().endLine = index;
        Section& section = sections_.emplace_back();
        section.name = *name;
        section.headerLine = section.lastTextLine = index;
        continue;
      }
      Section& section = sections_.back();
      if (!text.empty()) section.lastTextLine = index;
      const std::size_t equals = text.find('=');
      if (equals == std::string_view::npos) continue;
      section.keys.push_back(
          Key{trimmed(text.substr(0, equals)), trimmed(text.substr(equals + 1)), index});
    }
    sections_.back().endLine = lines_.size();

    for (std::size_t s = 0; s < sections_.size(); ++s) {
      Section& section = sections_[s];
      sectionIndex_.emplace(FoldCase(section.name), s);
      for (std::size_t k = 0; k < section.keys.size(); ++k)
        section.keyIndex.emplace(FoldCase(section.keys[k].name), k);
    }
  }

  std::string text_;
  bool allUtf8_{true};
  std::deque<std::string> decodedLines_;  // lines read as Windows-1252; names and values point here
  std::vector<Line> lines_;
  std::vector<Section> sections_;
  std::unordered_map<std::string, std::size_t> sectionIndex_;  // folded name -> first section
};

// ---------------------------------------------------------------------------------------------
// Editing the text of a profile file. Each edit returns false when the text stays as it was.

struct ProfileEdit {
  std::string section;
  std::optional<std::string> key;    // none: delete the section
  std::optional<std::string> value;  // none: delete the key
};

// Names and values that, written into a line, would read back as something else.
bool keepsFileStructure(const ProfileEdit& edit) {
  const auto hasLineBreak = [](std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
  };
  if (hasLineBreak(edit.section) || edit.section.find(']') != std::string::npos) return false;
  if (edit.key && (hasLineBreak(*edit.key) || edit.key->find('=') != std::string::npos ||
                   edit.key->starts_with('[')))
    return false;
  return !(edit.value && hasLineBreak(*edit.value));
}

void replaceRange(std::string& text, std::size_t begin, std::size_t end, std::string_view with) {
  text.replace(begin, end - begin, with);
}

bool deleteSection(const ParsedProfile& profile, const Section& section, std::string& text) {
  const std::size_t firstLine = section.headerLine == kNone ? 0 : section.headerLine;
  if (firstLine >= section.endLine) return false;
  replaceRange(text, profile.line(firstLine).begin, profile.line(section.endLine - 1).end, "");
  return true;
}

// A new key goes after the last line of its section that is not blank.
void insertKeyLine(const ParsedProfile& profile, const Section& section, std::string_view keyLine,
                   std::string& text) {
  const std::string_view ending = profile.lineEnding();
  if (section.lastTextLine == kNone) {
    text.insert(0, std::string(keyLine) + std::string(ending));
    return;
  }
  const Line& after = profile.line(section.lastTextLine);
  std::string inserted = after.contentEnd == after.end ? std::string(ending) : std::string();
  inserted.append(keyLine).append(ending);
  text.insert(after.end, inserted);
}

bool setValue(const ParsedProfile& profile, const Section& section, const std::string& keyName,
              std::string_view value, std::string& text) {
  const Key* key = section.findKey(keyName);
  if (key == nullptr) {
    insertKeyLine(profile, section, keyName + "=" + std::string(value), text);
    return true;
  }
  if (key->value == value) return false;
  const Line& line = profile.line(key->line);
  replaceRange(text, line.begin, line.contentEnd,
               std::string(key->name) + "=" + std::string(value));
  return true;
}

bool applyEdit(const ProfileEdit& edit, std::string& text) {
  const ParsedProfile profile(text);
  const Section* section = profile.findSection(edit.section);
  if (!edit.key) return section != nullptr && deleteSection(profile, *section, text);
  if (!edit.value) {
    const Key* key = section ? section->findKey(*edit.key) : nullptr;
    if (key == nullptr) return false;
    const Line& line = profile.line(key->line);
    replaceRange(text, line.begin, line.end, "");
    return true;
  }
  // A written value loses its leading blanks and keeps its trailing ones.
  const std::string_view value = withoutLeadingBlanks(*edit.value);
  if (section != nullptr) return setValue(profile, *section, *edit.key, value, text);
  const std::string_view ending = profile.lineEnding();
  if (!text.empty() && text.back() != '\n') text += ending;
  text.append("[").append(edit.section).append("]").append(ending);
  text.append(*edit.key).append("=").append(value).append(ending);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Files: reading with the identity used by the cache, and the locked atomic rewrite.

struct FileIdentity {
  dev_t device{0};
  ino_t inode{0};
  off_t size{0};
  timespec modified{};
  timespec changed{};

  explicit FileIdentity(const struct stat& info)
      : device(info.st_dev), inode(info.st_ino), size(info.st_size), modified(info.st_mtim),
        changed(info.st_ctim) {}

  bool operator==(const FileIdentity& other) const {
    const auto same = [](const timespec& a, const timespec& b) {
      return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    return device == other.device && inode == other.inode && size == other.size &&
           same(modified, other.modified) && same(changed, other.changed);
  }
};

struct FileContents {
  bool exists{false};
  mode_t mode{0};
  std::optional<FileIdentity> identity;
  std::string bytes;
};

// False when the file exists but cannot be read (a named pipe in its place included, which
// must not hang the program); a missing file reads as empty.
bool readFile(const std::string& path, FileContents& contents) {
  contents = FileContents{};
  const FileDescriptor fd = OpenInputFile(path);
  if (!fd) return errno == ENOENT || errno == ENOTDIR;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return false;
  // The identity is taken before reading: a change made while we read alters it, so the
  // next lookup reads again.
  contents.exists = true;
  contents.mode = info.st_mode & 07777;
  contents.identity.emplace(info);
  return ReadAll(fd.get(), contents.bytes);
}

// As on Windows, a file marked read-only is not rewritten: no write bit for anyone (which
// holds even for root), or no write access for this user.
bool isWritable(const std::string& path, const FileContents& contents) {
  if (!contents.exists) return true;
  return (contents.mode & 0222) != 0 && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// The advisory lock of the profile files is flock on the folder that holds the file: a lock on
// the file itself would stay with the old inode when the rewrite renames a new file over it,
// and the folder needs no lock file of its own beside the user's files. One lock per folder
// also orders writes to different files there, which costs nothing at the rate we write.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (!fd_) return;
    while (::flock(fd_.get(), LOCK_EX) != 0) {
      if (errno != EINTR) return;
    }
    locked_ = true;
  }
  bool locked() const { return locked_; }

 private:
  FileDescriptor fd_;  // closing it releases the lock
  bool locked_{false};
};

std::string folderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? std::string(".") : folder;
}

// ---------------------------------------------------------------------------------------------
// The cache of parsed files, keyed by path and checked by stat on every lookup. The main
// program reads product and catalogue files besides its own, so the number of files kept is
// bounded; the one used longest ago makes room.

class ProfileCache {
 public:
  std::shared_ptr<const ParsedProfile> load(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      forget(path);
      return nullptr;
    }
    {
      std::lock_guard lock(mutex_);
      const auto found = entries_.find(path);
      if (found != entries_.end() && found->second.identity == FileIdentity(info)) {
        found->second.lastUse = ++uses_;
        return found->second.profile;
      }
    }
    FileContents contents;
    if (!readFile(path, contents) || !contents.exists) return nullptr;
    auto profile = std::make_shared<const ParsedProfile>(std::move(contents.bytes));
    std::lock_guard lock(mutex_);
    if (enabled_) {
      if (entries_.size() >= kMaxFiles && !entries_.contains(path)) dropLeastRecentlyUsed();
      entries_.insert_or_assign(path, Entry{*contents.identity, profile, ++uses_});
    }
    return profile;
  }

  void forget(const std::string& path) {
    std::lock_guard lock(mutex_);
    entries_.erase(path);
  }

  void setEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    enabled_ = enabled;
    entries_.clear();
  }

 private:
  static constexpr std::size_t kMaxFiles = 32;

  struct Entry {
    FileIdentity identity;
    std::shared_ptr<const ParsedProfile> profile;
    std::uint64_t lastUse{0};
  };

  void dropLeastRecentlyUsed() {
    auto oldest = entries_.begin();
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry)
      if (entry->second.lastUse < oldest->second.lastUse) oldest = entry;
    if (oldest != entries_.end()) entries_.erase(oldest);
  }

  std::mutex mutex_;
  bool enabled_{true};
  std::uint64_t uses_{0};
  std::unordered_map<std::string, Entry> entries_;
};

ProfileCache& cache() {
  static ProfileCache instance;
  return instance;
}

bool isBareName(std::string_view fileName) {
  return fileName.find_first_of("/\\") == std::string_view::npos;
}

bool isUsableFileName(const char* fileName) {
  if (fileName == nullptr || *fileName == '\0') return false;
  const char last = fileName[std::strlen(fileName) - 1];
  return last != '/' && last != '\\';
}

// The path as spelled, before the search for another case.
std::string spelledPath(const std::string& fileName) {
  const std::string path = ToSlashes(fileName);
  return isBareName(fileName) ? WindowsDirectory() + "/" + path : path;
}

// The file as spelled is tried first, so that a lookup costs one stat.
std::shared_ptr<const ParsedProfile> loadProfile(const char* fileName) {
  if (!isUsableFileName(fileName)) return nullptr;
  const std::string path = spelledPath(fileName);
  if (auto profile = cache().load(path)) return profile;
  const std::string resolved = ResolveCaseInsensitive(path);
  return resolved == path ? nullptr : cache().load(resolved);
}

const Key* findValue(const ParsedProfile* profile, const std::string& section,
                     const std::string& key) {
  const Section* found = profile ? profile->findSection(section) : nullptr;
  return found ? found->findKey(key) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

std::string ProfilePath(const std::string& fileName) {
  return ResolveCaseInsensitive(spelledPath(fileName));
}

std::string ProfileString(const std::string& section, const std::string& key,
                          const std::string& defaultValue, const std::string& fileName) {
  const auto profile = loadProfile(fileName.c_str());
  const Key* found = findValue(profile.get(), callerName(section.c_str()), callerName(key.c_str()));
  return std::string(found ? unquoted(found->value) : effectiveDefault(defaultValue.c_str()));
}

bool RewriteFileLocked(const std::string& path, const std::function<bool(std::string&)>& edit) {
  // A profile file kept as a link (to a file under version control, say) stays a link: the
  // rewrite replaces the file it points to.
  const std::string target = FollowLinkAt(path);
  const FolderLock lock(folderOf(target));
  if (!lock.locked()) return false;
  // Every writer holds the lock while its copy exists, so a copy found now is a dead one's.
  RemoveStaleTemporaries(target);
  FileContents old;
  if (!readFile(target, old)) return false;
  std::string bytes = old.bytes;
  if (!edit(bytes) || bytes == old.bytes) return true;
  if (!isWritable(target, old)) return false;
  const bool replaced = ReplaceFileAtomically(target, bytes);
  cache().forget(path);
  cache().forget(target);
  return replaced;
}

ProfileWrites::ProfileWrites(std::string fileName)
    : fileName_(std::move(fileName)), usable_(isUsableFileName(fileName_.c_str())) {}

bool ProfileWrites::Write(const char* section, const char* key, const char* value) {
  if (!usable_ || section == nullptr) return false;
  ProfileEdit edit{callerName(section), std::nullopt, std::nullopt};
  if (key != nullptr) edit.key = callerName(key);
  if (key != nullptr && value != nullptr) edit.value = callerText(value);
  if (!keepsFileStructure(edit)) return false;
  edits_.emplace_back([edit = std::move(edit)](std::string& bytes) { return applyEdit(edit, bytes); });
  return true;
}

void ProfileWrites::Edit(std::function<bool(std::string&)> edit) { edits_.push_back(std::move(edit)); }

bool ProfileWrites::Commit() {
  const std::vector<std::function<bool(std::string&)>> edits = std::move(edits_);
  edits_.clear();
  if (!usable_) return false;
  if (edits.empty()) return true;
  if (isBareName(fileName_) && !EnsureWindowsDirectory()) return false;
  return RewriteFileLocked(ProfilePath(fileName_), [&edits](std::string& bytes) {
    bool changed = false;
    for (const auto& edit : edits) changed = edit(bytes) || changed;
    return changed;
  });
}

void SetProfileCacheEnabled(bool enabled) { cache().setEnabled(enabled); }

}  // namespace platform

using namespace platform;

DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue,
                              char* buffer, DWORD size, const char* fileName) {
  if (buffer == nullptr || size == 0) return 0;
  const auto profile = loadProfile(fileName);
  if (section == nullptr || key == nullptr) {
    std::string list;
    if (profile && section == nullptr) {
      list = profile->sectionList();
    } else if (profile) {
      if (const Section* found = profile->findSection(callerName(section)))
        list = ParsedProfile::keyList(*found);
    }
    // A buffer of two bytes has no room for a name and both NULs: the default comes back.
    if (!list.empty() && size > 2) return copyListToBuffer(list, buffer, size);
  } else if (const Key* found = findValue(profile.get(), callerName(section), callerName(key))) {
    return copyValueToBuffer(found->value, buffer, size);
  }
  return copyToBuffer(effectiveDefault(defaultValue), buffer, size);
}

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                          const char* fileName) {
  if (section == nullptr || key == nullptr) return static_cast<UINT>(defaultValue);
  const auto profile = loadProfile(fileName);
  const Key* found = findValue(profile.get(), callerName(section), callerName(key));
  if (found == nullptr || unquoted(found->value).empty()) return static_cast<UINT>(defaultValue);
  return parseProfileInt(unquoted(found->value));
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* fileName) {
  if (!isUsableFileName(fileName)) return kFalse;
  if (section == nullptr) {
    // All three missing: the Windows way to flush the cache.
    if (key != nullptr || value != nullptr) return kFalse;
    cache().forget(ProfilePath(fileName));
    return TRUE_;
  }
  ProfileWrites writes(fileName);
  return writes.Write(section, key, value) && writes.Commit() ? TRUE_ : kFalse;
}
