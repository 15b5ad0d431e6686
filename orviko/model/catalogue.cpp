#include "orviko/model/catalogue.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "orviko/model/filenames.h"
#include "orviko/model/fileops.h"
#include "orviko/model/profilefile.h"
#include "orviko/model/profilenames.h"
#include "orviko/model/seriesentry.h"
#include "orviko/model/textnumbers.h"
#include "platform/core/paths.h"
#include "platform/core/textcodec.h"
#include "platform/core/windir.h"

namespace pn = profilename;

namespace {

constexpr const char* kDefaultOwnPrefix = "USER";
// Positions are 16-bit numbers: no catalogue holds more series.
constexpr int kMostSeries = 32767;

std::string text(const ResString& value) { return value.Text(); }

std::string catalogueText(unsigned key, const char* defaultValue) {
  return text(ProfileFile().GetText(pn::kCatalogue, key, defaultValue));
}

std::string seriesText(std::string_view id, unsigned key) {
  return text(ProfileFile().GetText(SeriesSection(id), key, ""));
}

std::string bracketed(const ResString& section) { return "[" + text(section) + "]"; }

ResString sectionNamed(unsigned prefix, std::string_view name) {
  ResString section(static_cast<int>(prefix));
  section.AppendChar('.');
  section.Append(std::string(name).c_str());
  return section;
}

std::string directoryNameAt(int n) { return text(SeriesDirectoryName(text(SeriesId(n)))); }

// The prefix is also taken when the key is present but empty: an empty prefix would make
// every series own, and arriving files would then find no series to go to.
std::string ownPrefix() {
  const std::string prefix = catalogueText(pn::kCatalogueOwnPrefix, kDefaultOwnPrefix);
  return prefix.empty() ? kDefaultOwnPrefix : prefix;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

char firstCharacter(const std::string& name) { return name.empty() ? '\0' : name[0]; }

bool ask(const UserQuestion& confirm, int question, const std::string& argument) {
  const ResString message = FormatText(ResString(question).Text(), {argument.c_str()});
  return confirm(message.Text(), question);
}

// Product file names are taken relative to the current directory.
std::string productFilePath(std::string_view name) {
  const std::string path = platform::ToSlashes(std::string(name));
  if (!path.empty() && path[0] == '/') return path;
  std::error_code error;
  return std::filesystem::current_path(error).string() + "/" + path;
}

// Trimmed and folded as the profile layer takes names, so that "PÄIVITYKSET" and
// "Tietoliikenne\v" are the names that the write reaches.
std::string trimmedLower(std::string_view name) {
  constexpr std::string_view kBlanks = " \t\r\v\f";
  const std::size_t first = name.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return platform::FoldCase(name.substr(first, name.find_last_not_of(kBlanks) - first + 1));
}

bool sameName(std::string_view a, std::string_view b) { return trimmedLower(a) == trimmedLower(b); }

bool sameName(std::string_view a, unsigned number) {
  return sameName(a, ResString(static_cast<int>(number)).Text());
}

// An identifier that the profile layer would take for an own series' section: the prefix
// compared as section names are, without regard to case.
bool ownByName(std::string_view id) { return trimmedLower(id).starts_with(trimmedLower(ownPrefix())); }

bool isSeriesSection(std::string_view section) {
  return trimmedLower(section).starts_with(trimmedLower(sectionNamed(pn::kSeriesSectionPrefix, "").Text()));
}

// ---------------------------------------------------------------------------------------------
// The catalogue's count and list

// A count as Lkm stores it: one no catalogue can hold (negative, or beyond the 16-bit
// positions: 2000000000 would read as -27648 and empty the catalogue) is not believed, and the
// entries Sarja1, Sarja2, ... are counted up to the first empty one instead.
int catalogueCount(int defaultValue) {
  const auto stored = ProfileFile().GetIntInRange(pn::kCatalogue, pn::kCatalogueCount, defaultValue, 0, kMostSeries);
  if (stored) return *stored;
  int listed = 0;
  while (listed < kMostSeries && *SeriesId(listed + 1).Text() != '\0') ++listed;
  return listed;
}

std::vector<std::string> catalogueIds() {
  std::vector<std::string> ids;
  const int count = SeriesCount();
  for (int n = 1; n <= count; ++n) ids.push_back(text(SeriesId(n)));
  return ids;
}

// Writes positions `from` ... of the list as `ids` holds them.
void putEntries(ProfileChange& change, const std::vector<std::string>& ids, int from) {
  for (int n = from; n <= static_cast<int>(ids.size()); ++n)
    change.PutText(pn::kCatalogue, SeriesKey(n), ids[static_cast<std::size_t>(n - 1)].c_str());
}

bool directoryInUse(const std::string& directory) {
  const int count = SeriesCount();
  for (int n = 1; n <= count; ++n) {
    if (directoryNameAt(n) == directory) return true;
  }
  return false;
}

// Takes position n out of [Sarjat] in one change: the later entries move down one place, the
// last key stays with an empty value, and the series' section goes. Returns the removed
// series' directory name; false when n is not a position of the catalogue or ORVIKO.INI could
// not be written.
bool removeFromCatalogue(int n, std::string& directory) {
  const int count = catalogueCount(1);
  if (n < 1 || n > count) return false;
  std::vector<std::string> ids;
  for (int a = 1; a <= count + 1; ++a) ids.push_back(text(SeriesId(a)));
  const std::string id = ids[static_cast<std::size_t>(n - 1)];
  directory = text(SeriesDirectoryName(id));
  ids.erase(ids.begin() + (n - 1));
  ProfileChange change;
  change.PutInt(pn::kCatalogue, pn::kCatalogueCount, count - 1);
  putEntries(change, ids, n);
  change.DeleteSection(bracketed(SeriesSection(id)));
  return change.Commit();
}

// The position a new service series with directory `directory` takes: before the first own
// series or the first whose directory starts with a later letter. 0 when a service series has
// a directory with the same letter already. A series is own by its identifier, as the filing
// tells it (FindSeriesByLetter): an own series may keep its images in a letter's directory.
int insertionPosition(const std::string& directory) {
  const char letter = firstCharacter(directory);
  const int count = SeriesCount();
  for (int i = 1; i <= count; ++i) {
    if (IsOwnSeries(text(SeriesId(i)))) return i;
    const char existingLetter = firstCharacter(directoryNameAt(i));
    // Files are filed by letter without regard to case, so 'r' and 'R' are the same.
    if (upper(existingLetter) == upper(letter)) return 0;
    if (CompareDirLetters(existingLetter, letter) > 0) return i;
  }
  return count + 1;
}

// ---------------------------------------------------------------------------------------------
// Files from the service: what they may name and what they may change

// The keys of a series section that name a directory or file of the store: the images
// directory, which a series must have, and its layers, which it may leave empty.
struct StorePathKey {
  unsigned key{0};
  bool required{false};
};

constexpr StorePathKey kStorePathKeys[] = {
    {pn::kSeriesImageDir, true},
    {pn::kSeriesLayerDir, false},
    {pn::kSeriesBackground, false},
    {pn::kSeriesForeground, false},
};

// The names of the sections listed under [Osiot], up to the first empty one.
std::vector<std::string> listedSections(const ProfileFile& product) {
  std::vector<std::string> sections;
  for (int c = 1;; ++c) {
    std::string section = text(product.GetText(pn::kProductSections, std::to_string(c), ""));
    if (section.empty()) return sections;
    sections.push_back(std::move(section));
  }
}

std::vector<std::string> keysOf(ProfileFile& product, const std::string& section) {
  std::vector<std::string> keys;
  for (ResString key = product.FirstKey(section); *key.Text() != '\0'; key = product.NextKey()) keys.emplace_back(key.Text());
  return keys;
}

// Whether every directory and layer a series section names lies inside the store.
bool keepsToTheStore(ProfileFile& product, const std::string& section) {
  if (!isSeriesSection(section)) return true;
  for (const std::string& key : keysOf(product, section)) {
    for (const StorePathKey& path : kStorePathKeys) {
      if (!sameName(key, path.key)) continue;
      const std::string value = text(product.GetText(section, key, ""));
      if (value.empty() ? path.required : !IsPlainSubdirectory(value)) return false;
    }
  }
  return true;
}

struct OwnKey {
  unsigned section{0};
  unsigned key{0};  // 0: every key of the section
};

// Keys that stay the installation's own whatever a file from the service says: the command line
// that the program runs to fetch, the download directory (its every file is taken as an
// arrival), and the whole catalogue section: the list and counts, the own series' prefix and the
// directories that the filing writes into and deletes from.
constexpr OwnKey kInstallationKeys[] = {
    {pn::kTransfer, pn::kTransferCommand},
    {pn::kTransfer, pn::kTransferDownloadDir},
    {pn::kCatalogue, 0},
};

// The user's own series, which a file from the service cannot change either: every series section
// of an own identifier, and the directory sections of their directories unless a service series
// shares the directory (its retention and fetching are then the service's product's), the one
// of a product being installed included.
class UsersOwnSections {
 public:
  explicit UsersOwnSections(const std::string& installedDirectory) {
    std::vector<std::string> serviceDirectories{trimmedLower(installedDirectory)};
    for (const std::string& id : catalogueIds()) {
      const std::string directory = trimmedLower(text(SeriesDirectoryName(id)));
      (IsOwnSeries(id) ? ownDirectories_ : serviceDirectories).push_back(directory);
    }
    std::erase_if(ownDirectories_, [&](const std::string& own) {
      return std::find(serviceDirectories.begin(), serviceDirectories.end(), own) != serviceDirectories.end();
    });
  }

  bool Holds(std::string_view section) const {
    if (isSeriesSection(section) && ownByName(trimmedLower(section).substr(seriesPrefixLength()))) return true;
    const std::string folded = trimmedLower(section);
    return std::any_of(ownDirectories_.begin(), ownDirectories_.end(), [&](const std::string& directory) {
      return folded == trimmedLower(sectionNamed(pn::kDirectorySectionPrefix, directory).Text());
    });
  }

 private:
  static std::size_t seriesPrefixLength() { return trimmedLower(sectionNamed(pn::kSeriesSectionPrefix, "").Text()).size(); }

  std::vector<std::string> ownDirectories_;
};

bool mayImport(const UsersOwnSections& own, std::string_view section, std::string_view key) {
  if (own.Holds(section)) return false;
  return std::none_of(std::begin(kInstallationKeys), std::end(kInstallationKeys), [&](const OwnKey& installation) {
    return sameName(section, installation.section) && (installation.key == 0 || sameName(key, installation.key));
  });
}

// The sections listed in `product` into `change`; false, with nothing recorded, when a series
// section among them names a directory or layer outside the store: such a file is refused whole.
// `installedDirectory`: that of the series a product installs, empty for a settings file.
bool importSectionsInto(ProfileFile& product, ProfileChange& change, const std::string& installedDirectory) {
  const std::vector<std::string> sections = listedSections(product);
  if (!std::all_of(sections.begin(), sections.end(),
                   [&](const std::string& section) { return keepsToTheStore(product, section); }))
    return false;
  const UsersOwnSections own(installedDirectory);
  for (const std::string& section : sections) {
    for (const std::string& key : keysOf(product, section)) {
      if (!mayImport(own, section, key)) continue;
      change.PutText(section, key, product.GetText(section, key, "").Text());
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Own series

bool namesASeries(const std::string& id) {
  ProfileFile ini;
  if (*ini.FirstKey(SeriesSection(id)).Text() != '\0') return true;
  const std::vector<std::string> ids = catalogueIds();
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Anything standing under the name, a link that leads nowhere included, in any letter case.
bool pathTaken(const ResString& path) {
  std::error_code error;
  const std::string resolved = platform::ResolveCaseInsensitive(path.Text());
  return std::filesystem::exists(std::filesystem::symlink_status(resolved, error));
}

std::string lockFilePath() { return WindowsDirectory() + "/.orviko-catalogue.lock"; }

int lockDepth = 0;
int lockDescriptor = -1;

}  // namespace

ResString SeriesKey(int n) {
  ResString key(static_cast<int>(pn::kCatalogueSeriesPrefix));
  key.AppendNumber(n);
  return key;
}

ResString SeriesId(int n) { return ProfileFile().GetText(pn::kCatalogue, SeriesKey(n), ""); }

int SeriesCount() { return catalogueCount(0); }

ResString SeriesSection(std::string_view id) { return sectionNamed(pn::kSeriesSectionPrefix, id); }

ResString SeriesDescription(std::string_view id) {
  return ResString(seriesText(id, pn::kSeriesDescription).c_str());
}

ResString SeriesDescription(int n) { return SeriesDescription(SeriesId(n).Text()); }

ResString SeriesDirectoryName(std::string_view id) {
  return ResString(seriesText(id, pn::kSeriesImageDir).c_str());
}

ResString StoreImageDir(std::string_view name) {
  return JoinPath(".", catalogueText(pn::kCatalogueImagesBase, ""), name);
}

ResString SeriesImageDir(std::string_view id) { return StoreImageDir(seriesText(id, pn::kSeriesImageDir)); }

ResString SeriesImageDir(int n) { return SeriesImageDir(SeriesId(n).Text()); }

ResString SeriesBackgroundDir(std::string_view id) {
  return JoinPath(".", catalogueText(pn::kCatalogueBackgroundsBase, ""),
                  seriesText(id, pn::kSeriesLayerDir));
}

ResString SeriesForegroundDir(std::string_view id) {
  return JoinPath(".", catalogueText(pn::kCatalogueForegroundsBase, ""),
                  seriesText(id, pn::kSeriesLayerDir));
}

ResString DirectorySection(std::string_view id) {
  return sectionNamed(pn::kDirectorySectionPrefix, SeriesDirectoryName(id).Text());
}

ResString DirectorySection(int n) { return DirectorySection(SeriesId(n).Text()); }

bool IsOwnSeries(std::string_view text) { return startsWith(text, ownPrefix()); }

bool IsPlainSubdirectory(std::string_view name) {
  const std::filesystem::path path(platform::ToSlashes(std::string(name)));
  if (name.empty() || path.is_absolute()) return false;
  return std::none_of(path.begin(), path.end(), [](const std::filesystem::path& part) {
    return part.empty() || part == "." || part == "..";
  });
}

bool IsStoreImageDirectory(std::string_view directory) {
  const std::string base = StoreImageDir("").Text();
  return startsWith(directory, base) && IsPlainSubdirectory(directory.substr(base.size()));
}

int CompareDirLetters(char a, char b) {
  a = upper(a);
  b = upper(b);
  if ((isLetter(a) && isLetter(b)) || (isDigit(a) && isDigit(b))) {
    return static_cast<unsigned char>(a) - static_cast<unsigned char>(b);
  }
  if (isLetter(a)) return -1;
  if (isLetter(b)) return 1;
  return 0;
}

int FindSeriesByLetter(char letter) {
  const std::string prefix = ownPrefix();
  const int count = SeriesCount();
  for (int n = 1; n <= count; ++n) {
    const std::string id = text(SeriesId(n));
    if (startsWith(id, prefix)) continue;
    const std::string directory = text(SeriesDirectoryName(id));
    if (!directory.empty() && upper(directory[0]) == upper(letter)) return n;
  }
  return 0;
}

bool ImportSections(std::string_view productFile) {
  ProfileFile product(productFilePath(productFile));
  CatalogueLock lock;
  ProfileChange change;
  return importSectionsInto(product, change, "") && change.Commit();
}

bool InstallProduct(std::string_view productFile) {
  ProfileFile product(productFilePath(productFile));
  const std::string id = text(product.GetText(pn::kProduct, pn::kProductSeries, ""));
  if (id.empty() || ownByName(id)) return false;
  CatalogueLock lock;
  std::vector<std::string> ids = catalogueIds();
  // A series listed already (its description empty, say) is not listed twice, and one whose
  // section the product does not bring would be listed with none.
  if (!text(SeriesDescription(id)).empty() || std::find(ids.begin(), ids.end(), id) != ids.end()) return false;
  const std::vector<std::string> sections = listedSections(product);
  if (std::none_of(sections.begin(), sections.end(), [&](const std::string& section) {
        return sameName(section, SeriesSection(id).Text());
      }))
    return false;
  const std::string directory = text(product.GetText(SeriesSection(id), pn::kSeriesImageDir, ""));
  if (!IsPlainSubdirectory(directory)) return false;
  const int position = insertionPosition(directory);
  if (position == 0) return false;
  ids.insert(ids.begin() + (position - 1), id);
  // The list, the count, the start series and the product's sections reach ORVIKO.INI together.
  ProfileChange change;
  putEntries(change, ids, position);
  change.PutInt(pn::kCatalogue, pn::kCatalogueCount, static_cast<int>(ids.size()));
  // An installation that shows no series at start shows its first product.
  if (*ProfileFile().GetText(pn::kSettings, pn::kStartSeries, "").Text() == '\0')
    change.PutText(pn::kSettings, pn::kStartSeries, id.c_str());
  return importSectionsInto(product, change, directory) && change.Commit();
}

bool DeleteSeries(int n, const UserQuestion& confirm) {
  if (confirm && !ask(confirm, textnumber::kDeleteSeriesQuestion, text(SeriesDescription(n)))) return false;
  std::string directory;
  {
    CatalogueLock lock;
    if (!removeFromCatalogue(n, directory)) return false;
    if (directoryInUse(directory)) return true;
  }
  if (confirm && !ask(confirm, textnumber::kDeleteFilesQuestion, directory)) return true;
  CatalogueLock lock;
  // The catalogue may have changed while the question was open.
  if (directoryInUse(directory) || !IsPlainSubdirectory(directory)) return true;
  DeleteDirectory(catalogueText(pn::kCatalogueImagesBase, "."), directory);
  ProfileFile::DeleteSection(bracketed(sectionNamed(pn::kDirectorySectionPrefix, directory)));
  return true;
}

OwnSeriesName NextOwnSeries(bool needsDirectory) {
  const auto stored = ProfileFile().GetIntInRange(pn::kCatalogue, pn::kCatalogueOwnCount, 0, 0, kMostSeries);
  OwnSeriesName name;
  name.number = stored.value_or(0) + 1;
  // Read with an empty default, unlike the prefix that tells own series.
  const std::string prefix = catalogueText(pn::kCatalogueOwnPrefix, "");
  // ORVIKO.INI edited by hand may already use the next number: a series or directory that
  // exists is never taken over, the numbering goes on past it.
  for (;; ++name.number) {
    name.id = prefix + std::to_string(name.number);
    if (namesASeries(name.id)) continue;
    if (needsDirectory && pathTaken(StoreImageDir(name.id))) continue;
    return name;
  }
}

bool AddOwnSeries(const SeriesEntry& entry, int number, bool ownDirectory) {
  const std::string id = entry.identifier.Text();
  const int position = SeriesCount() + 1;
  ProfileChange change;
  change.PutInt(pn::kCatalogue, pn::kCatalogueOwnCount, number);
  change.PutInt(pn::kCatalogue, pn::kCatalogueCount, position);
  change.PutText(pn::kCatalogue, SeriesKey(position), id.c_str());
  entry.Save(change);
  // The retention of arrived images sets no age or count limit for the copies.
  if (ownDirectory) change.PutInt(sectionNamed(pn::kDirectorySectionPrefix, id), pn::kDirectoryKeep, 0);
  return change.Commit();
}

// flock on a file of its own beside ORVIKO.INI: the profile layer's lock is held only for one
// write at a time and must stay free for the writes made under this one.
CatalogueLock::CatalogueLock() {
  if (lockDepth++ > 0) return;
  platform::EnsureWindowsDirectory();
  lockDescriptor = open(lockFilePath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lockDescriptor < 0) return;
  while (flock(lockDescriptor, LOCK_EX) != 0 && errno == EINTR) {
  }
}

CatalogueLock::~CatalogueLock() {
  if (--lockDepth > 0 || lockDescriptor < 0) return;
  close(lockDescriptor);
  lockDescriptor = -1;
}
