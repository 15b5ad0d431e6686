#include "orviko/fetch/retention.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <limits>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "orviko/fetch/imagestore.h"
#include "orviko/model/catalogue.h"
#include "orviko/model/filenames.h"
#include "orviko/model/imagelist.h"
#include "orviko/model/profilefile.h"
#include "orviko/model/profilenames.h"
#include "orviko/model/report.h"
#include "orviko/model/reportnumbers.h"
#include "orviko/model/textnumbers.h"
#include "platform/core/paths.h"

namespace pn = profilename;

namespace {

constexpr const char* kModule = "TRANSFER";

// Whatever the rule, a directory keeps at most this many images.
constexpr int kMostKept = 500;
constexpr int kDefaultKeep = 2;
constexpr std::time_t kSecondsPerDay = 86400;
// Images whose time lies before 1980 (years since 1900) have no real date to age by.
constexpr int kFirstDatedYear = 80;

enum class KeepBy { Nothing, Count, Age };

struct RetentionRule {
  KeepBy by{KeepBy::Nothing};
  int keep{0};             // images, by count
  std::time_t limit{0};    // seconds, by age
};

// A keep value of 0 (or a negative one, which no dialog writes) sets no limit: a damaged
// value never deletes a whole directory.
RetentionRule ruleOf(const ResString& section) {
  const ProfileFile config;
  const ResString keepBy = config.GetText(section, pn::kDirectoryKeepBy, ResString(pn::kDirectoryKeepByAge).Text());
  const int keep = config.GetInt(section, pn::kDirectoryKeep, kDefaultKeep);
  if (keep <= 0) return {};
  if (std::string_view(keepBy.Text()) == ResString(pn::kDirectoryKeepByCount).Text())
    return {KeepBy::Count, std::min(keep, kMostKept), 0};
  return {KeepBy::Age, 0, static_cast<std::time_t>(keep) * kSecondsPerDay};
}

bool expired(const RetentionRule& rule, const ImageFileRecord& record, int left, std::time_t now) {
  switch (rule.by) {
    case KeepBy::Nothing: return left > kMostKept;
    case KeepBy::Count: return left > rule.keep;
    case KeepBy::Age:
      if (record.imageTime.tm_year < kFirstDatedYear) return false;
      return now - record.timeValue >= rule.limit || left > kMostKept;
  }
  return false;
}

std::string companionTextName(const std::string& name) {
  const std::string extension = FileExtension(name);
  const std::string stem = extension.empty() ? name : name.substr(0, name.size() - extension.size() - 1);
  return stem + "." + ResString(textnumber::kTextExtension).Text();
}

void deleteImage(const std::string& directory, const platform::DirectoryNames& texts, const std::string& name) {
  ::unlink(JoinPath(directory, name).Text());
  const std::string text = texts.Find(companionTextName(name));
  if (!text.empty()) ::unlink(text.c_str());
}

// The filing's rule: the images' base is taken as it is, links included, but no directory on
// the way from it to the series directory may be a link, which could lead anywhere. The path
// is walked up from the series directory, one part of its name below the base at a time.
bool reachedWithoutLinks(const std::string& directory, const std::string& nameBelowBase) {
  const std::filesystem::path name(nameBelowBase);
  std::filesystem::path walked = std::filesystem::path(directory).lexically_normal();
  for (auto part = name.begin(); part != name.end(); ++part, walked = walked.parent_path()) {
    struct stat info {};
    if (::lstat(walked.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  }
  return true;
}

// The images are deleted where the listing found them: the directory as it is spelled on disk.
// Their texts are looked up in one listing: a search of the directory per text would hold the
// window for minutes where thousands of images go at once.
void applyTo(const std::string& seriesDirectory, const std::string& nameBelowBase, const RetentionRule& rule,
             std::time_t now, std::vector<ImageFileRecord>& records) {
  const std::string directory = platform::ResolveCaseInsensitive(platform::ToSlashes(seriesDirectory));
  if (!reachedWithoutLinks(directory, platform::ToSlashes(nameBelowBase))) return;
  const int count = ListImageFiles(directory, &records, IsImageFileName, std::numeric_limits<int>::max());
  std::optional<platform::DirectoryNames> texts;
  for (int i = 0; i < count; ++i) {
    if (!expired(rule, records[static_cast<std::size_t>(i)], count - i, now)) continue;
    if (!texts) texts.emplace(directory, IsTextFileName);
    deleteImage(directory, *texts, records[static_cast<std::size_t>(i)].name);
  }
}

// The filing finds a letter's directory in either case, as the display lists it.
bool sameLastCharacter(std::string_view a, std::string_view b) {
  return !a.empty() && !b.empty() &&
         std::toupper(static_cast<unsigned char>(a.back())) == std::toupper(static_cast<unsigned char>(b.back()));
}

}  // namespace

void ApplyRetention(const ImageStore& store, const char* target) {
  if (!store.kept) return;
  if (ProfileFile().GetInt(pn::kSettings, pn::kDeleteOld, 1) == 0) return;
  std::vector<ImageFileRecord> records;
  try {
    records.reserve(kMaxImageFiles + 1);
  } catch (const std::bad_alloc&) {
    ReportFailure(1, textnumber::kOutOfMemory, kModule, reportnumber::kNoRoomForListing);
    return;
  }
  const std::time_t now = store.Now();
  // Series that share a directory share its section and rule: one listing does for all.
  std::set<std::string> done;
  const int count = SeriesCount();
  for (int n = 1; n <= count; ++n) {
    const ResString id = SeriesId(n);
    const std::string name = SeriesDirectoryName(id.Text()).Text();
    if (!IsPlainSubdirectory(name) || !done.insert(name).second) continue;
    const std::string directory = SeriesImageDir(id.Text()).Text();
    if (target && !sameLastCharacter(directory, target)) continue;
    applyTo(directory, name, ruleOf(DirectorySection(id.Text())), now, records);
  }
}
