#include "orviko/model/profilefile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "orviko/model/textnumbers.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/core/textcodec.h"

namespace {

std::string configFileName() { return ResString(textnumber::kConfigFileName).Text(); }

// A name starting with "." is relative to the current directory (".\KUVA.INI", "./L/K").
std::string resolveFileName(std::string_view fileName) {
  if (fileName.empty()) return configFileName();
  std::string name = platform::ToSlashes(std::string(fileName));
  if (name[0] != '.') return name;
  if (name.size() >= 2 && name[1] == '/') name.erase(0, 2);
  std::error_code error;
  const std::string cwd = std::filesystem::current_path(error).string();
  return error ? name : cwd + "/" + name;
}

// The first `count` characters of a UTF-8 text, never cutting a character.
std::string firstCharacters(std::string text, std::size_t count) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool startsCharacter = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (startsCharacter && characters++ == count) {
      text.resize(i);
      break;
    }
  }
  return text;
}

// The key list of a section, NUL-separated, read into a buffer that grows until the whole
// list fits (a list cut to fit comes back with size - 2 bytes).
std::string keyList(const char* section, const std::string& fileName) {
  std::string buffer(2048, '\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD length = GetPrivateProfileString(section, nullptr, "", buffer.data(), size,
                                                 fileName.c_str());
    if (length + 2 < size) {
      buffer.resize(length);
      return buffer;
    }
    buffer.assign(buffer.size() * 2, '\0');
  }
}

// The length of the line starting at `start` without its line end, and where the next
// line starts.
std::pair<std::size_t, std::size_t> lineAt(const std::string& text, std::size_t start) {
  std::size_t end = text.find('\n', start);
  const std::size_t next = end == std::string::npos ? text.size() : end + 1;
  if (end == std::string::npos) end = text.size();
  if (end > start && text[end - 1] == '\r') --end;
  return {end - start, next};
}

// Removes every section whose header line starts with exactly `header`. A header line
// that matches only a beginning of the name (a cut "[Sarja") leaves the state as it was.
bool removeSection(std::string& text, std::string_view header) {
  std::string kept;
  kept.reserve(text.size());
  bool copying = true;
  for (std::size_t start = 0; start < text.size();) {
    const auto [length, next] = lineAt(text, start);
    const std::string_view line(text.data() + start, length);
    if (!line.empty() && line[0] == '[') {
      const std::size_t common = std::min(line.size(), header.size());
      const std::size_t same = static_cast<std::size_t>(
          std::mismatch(line.begin(), line.begin() + common, header.begin()).first - line.begin());
      if (same == header.size()) copying = false;
      else if (same < common) copying = true;
    }
    if (copying) kept.append(text, start, next - start);
    start = next;
  }
  if (kept.size() == text.size()) return false;
  text.swap(kept);
  return true;
}

}  // namespace

ProfileFile::ProfileFile() : fileName_(resolveFileName({})) {}

ProfileFile::ProfileFile(std::string_view fileName) : fileName_(resolveFileName(fileName)) {}

ResString ProfileFile::GetText(const ProfileName& section, const ProfileName& key,
                               const char* defaultValue) const {
  const std::string value = platform::ProfileString(section.Text(), key.Text(),
                                                    defaultValue ? defaultValue : "", fileName_);
  return ResString(firstCharacters(value, kMaxValueLength).c_str());
}

int ProfileFile::GetInt(const ProfileName& section, const ProfileName& key,
                        int defaultValue) const {
  const UINT value = GetPrivateProfileInt(section.Text(), key.Text(), defaultValue,
                                          fileName_.c_str());
  return static_cast<std::int16_t>(value);
}

bool ProfileFile::PutText(const ProfileName& section, const ProfileName& key,
                          const char* value) const {
  return WritePrivateProfileString(section.Text(), key.Text(), value ? value : "",
                                   fileName_.c_str()) != 0;
}

bool ProfileFile::PutInt(const ProfileName& section, const ProfileName& key, int value) const {
  return PutText(section, key, std::to_string(value).c_str());
}

ResString ProfileFile::FirstKey(const ProfileName& section) {
  keys_.clear();
  nextKey_ = 0;
  const std::string list = keyList(section.Text(), fileName_);
  // An empty name would read as the end of the walk; such a key cannot be walked.
  for (std::size_t start = 0; start < list.size();) {
    const std::size_t end = std::min(list.find('\0', start), list.size());
    if (end > start) keys_.emplace_back(list, start, end - start);
    start = end + 1;
  }
  return NextKey();
}

ResString ProfileFile::NextKey() {
  if (nextKey_ >= keys_.size()) return ResString();
  return ResString(keys_[nextKey_++].c_str());
}

std::optional<int> ProfileFile::GetIntInRange(const ProfileName& section, const ProfileName& key,
                                              int defaultValue, int lowest, int highest) const {
  const std::string value = platform::ProfileString(section.Text(), key.Text(), "", fileName_);
  if (value.empty()) return defaultValue;
  errno = 0;
  const long long number = std::strtoll(value.c_str(), nullptr, 10);
  if (errno == ERANGE || number < lowest || number > highest) return std::nullopt;
  return static_cast<int>(number);
}

void ProfileFile::DeleteSection(std::string_view bracketedName) {
  ProfileChange change;
  change.DeleteSection(bracketedName);
  change.Commit();
}

ProfileChange::ProfileChange() : writes_(std::make_unique<platform::ProfileWrites>(configFileName())) {}

ProfileChange::~ProfileChange() = default;

bool ProfileChange::PutText(const ProfileName& section, const ProfileName& key, const char* value) {
  return writes_->Write(section.Text(), key.Text(), value ? value : "");
}

bool ProfileChange::PutInt(const ProfileName& section, const ProfileName& key, int value) {
  return PutText(section, key, std::to_string(value).c_str());
}

void ProfileChange::DeleteSection(std::string_view bracketedName) {
  const std::string header(bracketedName);
  if (header.size() < 2 || header.front() != '[' || header.back() != ']') return;
  writes_->Edit([header](std::string& bytes) {
    // A file that is not UTF-8 holds its names in Windows-1252.
    return removeSection(bytes, platform::IsValidUtf8(bytes) ? header : platform::Utf8ToCp1252(header));
  });
}

bool ProfileChange::Commit() { return writes_->Commit(); }
