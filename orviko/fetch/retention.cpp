#include "orviko/fetch/retention.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <limits>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "orviko/fetch/imagestore.h"
#include "orviko/model/catalogue.h"
#include "orviko/model/filenames.h"
#include "orviko/model/fileops.h"
#include "orviko/model/imagelist.h"
#include "orviko/model/profilefile.h"
#include "orviko/model/profilenames.h"
#include "orviko/model/report.h"
#include "orviko/model/reportnumbers.h"
#include "orviko/model/textnumbers.h"
#include "platform/core/files.h"
#include "platform/core/textcodec.h"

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

// The text files of a directory by their folded names: a text goes with its image in whatever
// case the directory spells it. One listing serves every image: a search of the directory per
// text would hold the window for minutes where thousands of images go at once.
class TextFiles {
 public:
  explicit TextFiles(const platform::OpenDirectory& directory) {
    for (platform::DirectoryEntry& entry : directory.Entries(platform::LinkAtName::Refuse, IsTextFileName))
      byFoldedName_.emplace(platform::FoldCase(entry.name), std::move(entry.name));
  }

  // The spelling of `name` in the directory: as asked where it is there, else the first of the
  // names that differ only in case; empty when there is none.
  std::string Find(const std::string& name) const {
    const auto [first, last] = byFoldedName_.equal_range(platform::FoldCase(name));
    if (first == last) return {};
    const auto exact = std::find_if(first, last, [&](const auto& entry) { return entry.second == name; });
    return exact != last ? exact->second : first->second;
  }

 private:
  std::unordered_multimap<std::string, std::string> byFoldedName_;
};

// The images are listed and deleted relative to the series directory held open, which was
// reached from the images' base with no link followed (the filing's rule): a link standing
// there or on the way, or swapped in while the pass runs, leads the deletions nowhere else.
void applyTo(const std::string& base, const std::string& nameBelowBase, const RetentionRule& rule, std::time_t now,
             std::vector<ImageFileRecord>& records) {
  const platform::OpenDirectory directory = OpenDirectoryBelow(base, nameBelowBase);
  if (!directory) return;
  const int count = ListImageFiles(directory, &records, IsImageFileName, std::numeric_limits<int>::max());
  std::optional<TextFiles> texts;
  for (int i = 0; i < count; ++i) {
    const ImageFileRecord& record = records[static_cast<std::size_t>(i)];
    if (!expired(rule, record, count - i, now)) continue;
    if (!texts) texts.emplace(directory);
    directory.RemoveFile(record.name);
    const std::string text = texts->Find(companionTextName(record.name));
    if (!text.empty()) directory.RemoveFile(text);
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
    if (target && !sameLastCharacter(SeriesImageDir(id.Text()).Text(), target)) continue;
    applyTo(StoreImageDir("").Text(), name, ruleOf(DirectorySection(id.Text())), now, records);
  }
}
