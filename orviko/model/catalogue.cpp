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

#include "orviko/model/filenames.h"
#include "orviko/model/fileops.h"
#include "orviko/model/profilefile.h"
#include "orviko/model/profilenames.h"
#include "orviko/model/textnumbers.h"
#include "platform/core/paths.h"
#include "platform/core/textcodec.h"
#include "platform/core/windir.h"

namespace pn = profilename;

namespace {

constexpr const char* kDefaultOwnPrefix = "USER";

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

bool sameName(std::string_view a, unsigned number) {
  return trimmedLower(a) == trimmedLower(ResString(static_cast<int>(number)).Text());
}

struct OwnKey {
  unsigned section{0};
  unsigned key{0};
};

// A file from the service may set any key but these, which stay the installation's own: the
// command line that the program runs to fetch, and the directories that the filing writes
// into and deletes from (the download directory's every file is taken as an arrival).
constexpr OwnKey kInstallationKeys[] = {
    {pn::kTransfer, pn::kTransferCommand},
    {pn::kTransfer, pn::kTransferDownloadDir},
    {pn::kCatalogue, pn::kCatalogueImagesBase},
    {pn::kCatalogue, pn::kCatalogueBackgroundsBase},
    {pn::kCatalogue, pn::kCatalogueForegroundsBase},
    {pn::kCatalogue, pn::kCatalogueProductLists},
    {pn::kCatalogue, pn::kCatalogueUpdates},
};

bool mayImport(std::string_view section, std::string_view key) {
  return std::none_of(std::begin(kInstallationKeys), std::end(kInstallationKeys), [&](const OwnKey& own) {
    return sameName(section, own.section) && sameName(key, own.key);
  });
}

bool directoryInUse(const std::string& directory) {
  const int count = SeriesCount();
  for (int n = 1; n <= count; ++n) {
    if (directoryNameAt(n) == directory) return true;
  }
  return false;
}

// Takes position n out of [Sarjat]: the later entries move down one place and the last key
// stays with an empty value. Returns the removed series' directory name; false when n is
// not a position of the catalogue.
bool removeFromCatalogue(int n, std::string& directory) {
  const ProfileFile config;
  const int count = config.GetInt(pn::kCatalogue, pn::kCatalogueCount, 1);
  if (n < 1 || n > count) return false;
  const std::string id = text(SeriesId(n));
  directory = text(SeriesDirectoryName(id));
  config.PutInt(pn::kCatalogue, pn::kCatalogueCount, count - 1);
  for (int a = n; a <= count; ++a) {
    config.PutText(pn::kCatalogue, SeriesKey(a), SeriesId(a + 1).Text());
  }
  ProfileFile::DeleteSection(bracketed(SeriesSection(id)));
  return true;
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

int SeriesCount() { return ProfileFile().GetInt(pn::kCatalogue, pn::kCatalogueCount, 0); }

ResString SeriesSection(std::string_view id) { return sectionNamed(pn::kSeriesSectionPrefix, id); }

ResString SeriesDescription(std::string_view id) {
  return ResString(seriesText(id, pn::kSeriesDescription).c_str());
}

ResString SeriesDescription(int n) { return SeriesDescription(SeriesId(n).Text()); }

ResString SeriesDirectoryName(std::string_view id) {
  return ResString(seriesText(id, pn::kSeriesImageDir).c_str());
}

ResString SeriesImageDir(std::string_view id) {
  return JoinPath(".", catalogueText(pn::kCatalogueImagesBase, ""),
                  seriesText(id, pn::kSeriesImageDir));
}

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

void ImportSections(std::string_view productFile) {
  ProfileFile product(productFilePath(productFile));
  const ProfileFile config;
  for (int c = 1;; ++c) {
    const ResString section = product.GetText(pn::kProductSections, std::to_string(c), "");
    if (*section.Text() == '\0') return;
    for (ResString key = product.FirstKey(section); *key.Text() != '\0'; key = product.NextKey()) {
      if (!mayImport(section.Text(), key.Text())) continue;
      config.PutText(section, key, product.GetText(section, key, "").Text());
    }
  }
}

bool InstallProduct(std::string_view productFile) {
  const ProfileFile product(productFilePath(productFile));
  const std::string id = text(product.GetText(pn::kProduct, pn::kProductSeries, ""));
  if (id.empty()) return false;
  CatalogueLock lock;
  if (!text(SeriesDescription(id)).empty()) return false;
  const std::string directory = text(product.GetText(SeriesSection(id), pn::kSeriesImageDir, ""));
  const int position = insertionPosition(directory);
  if (position == 0) return false;
  const ProfileFile config;
  const int count = SeriesCount();
  bool written = true;
  for (int a = count; a >= position; --a) {
    written = config.PutText(pn::kCatalogue, SeriesKey(a + 1), SeriesId(a).Text()) && written;
  }
  written = config.PutText(pn::kCatalogue, SeriesKey(position), id.c_str()) && written;
  written = config.PutInt(pn::kCatalogue, pn::kCatalogueCount, count + 1) && written;
  if (!written) return false;
  ImportSections(productFile);
  return true;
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
  DeleteDirectory(JoinPath(catalogueText(pn::kCatalogueImagesBase, "."), directory).Text());
  ProfileFile::DeleteSection(bracketed(sectionNamed(pn::kDirectorySectionPrefix, directory)));
  return true;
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
