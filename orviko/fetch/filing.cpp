#include "orviko/fetch/filing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "orviko/fetch/imagestore.h"
#include "orviko/fetch/retention.h"
#include "orviko/model/catalogue.h"
#include "orviko/model/filenames.h"
#include "orviko/model/productletter.h"
#include "orviko/model/profilefile.h"
#include "orviko/model/profilenames.h"
#include "platform/core/dostime.h"
#include "platform/core/messages.h"
#include "platform/core/paths.h"
#include "platform/core/timestamp.h"
#include "platform/core/writeprobe.h"

namespace pn = profilename;

namespace {

// Where the content of each kind of wrapped file goes.
enum class Destination { Images, Backgrounds, Foregrounds, Settings, Product, Catalogues, Updates };

struct KindRule {
  WrappedKind kind{WrappedKind::Image};
  Destination destination{Destination::Images};
  char fixedLetter{0};  // the letter recorded; 0: the first character of the new name
  bool notice{false};   // announced to the main windows when filed
};

constexpr KindRule kKindRules[] = {
    {WrappedKind::Image, Destination::Images, 0, true},
    {WrappedKind::Text, Destination::Images, 0, true},
    {WrappedKind::Background, Destination::Backgrounds, 0, true},
    {WrappedKind::Foreground, Destination::Foregrounds, 0, true},
    {WrappedKind::Settings, Destination::Settings, '^', false},
    {WrappedKind::Product, Destination::Product, '^', false},
    {WrappedKind::Catalogue, Destination::Catalogues, '^', false},
    {WrappedKind::Update, Destination::Updates, '_', false},
};

// Two seconds are added to a file's time: its DOS time may have been rounded down.
constexpr std::time_t kRecordedTimeAhead = 2;
// A settings or product file is read from the download directory under a name that the
// filing never takes up as an arrival.
constexpr const char* kUnwrappedProfilePrefix = ".orviko-";
constexpr const char* kNeverReceived = "0";
// A settings or product file is read whole: a few kilobytes are real, one that claims
// gigabytes would be unwrapped onto the disk and then exhaust the memory.
constexpr off_t kLargestProfileBytes = 1 << 20;
constexpr std::size_t kCopyChunk = 64 * 1024;

bool filingBusy = false;

// The directory of a letter below its base is made when missing.
platform::CreateOptions oneLevelDown() {
  platform::CreateOptions options;
  options.createDirectories = true;
  return options;
}

class PassMark {
 public:
  PassMark() { filingBusy = true; }
  ~PassMark() { filingBusy = false; }
  PassMark(const PassMark&) = delete;
  PassMark& operator=(const PassMark&) = delete;
};

const KindRule& ruleFor(WrappedKind kind) {
  return *std::find_if(std::begin(kKindRules), std::end(kKindRules),
                       [kind](const KindRule& rule) { return rule.kind == kind; });
}

std::string existing(const std::string& path) { return platform::ResolveCaseInsensitive(platform::ToSlashes(path)); }

// The regular files of the download directory that are arrivals, in name order.
std::vector<std::string> arrivedFiles(const std::string& download) {
  std::vector<std::string> names;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(download.c_str()), closedir);
  if (!dir) return names;
  while (const dirent* entry = readdir(dir.get())) {
    if (IsTransferTemporaryName(entry->d_name)) continue;
    struct stat info {};
    if (fstatat(dirfd(dir.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
      names.emplace_back(entry->d_name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool stillBeingWritten(int fd) { return platform::StillBeingWritten(fd, std::time(nullptr)); }

// A failure that a later pass may not meet again (a full or read-only disk, a lack of
// descriptors or memory): the arrival stays where it is.
bool passingFailure(int error) {
  switch (error) {
    case ENOSPC: case EDQUOT: case EIO: case EROFS: case EACCES: case EPERM: case EMFILE: case ENFILE:
    case ENOMEM: case EBUSY: case EAGAIN: case EINTR:
      return true;
    default: return false;
  }
}

// The file module refused the target: a link, or another kind of file, stands where the file or
// a directory on its way would go (a letter's directory kept as a link to another disk, say).
// The arrival stays, wrapped as it came or named, until the user has settled it.
bool refusedTarget(int error) { return error == ELOOP || error == ENOTDIR || error == EEXIST; }

// A settings or product file from the service is taken only when every line is what the
// profile format holds: blank, a comment, a section name or a key with its value.
bool isWellFormedProfile(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return false;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      if (line.find(']') == std::string_view::npos) return false;
    } else if (const std::size_t equals = line.find('='); equals == std::string_view::npos || equals == 0) {
      return false;
    }
  }
  return true;
}

class FilingPass {
 public:
  explicit FilingPass(const ImageStore& store)
      : store_(store), directories_(store.directories), download_(existing(directories_.download.Text())) {}

  const std::string& download() const { return download_; }

  void run(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      DispatchPendingMessages();
      if (IsImageFileName(name) || IsTextFileName(name)) {
        fileNamed(name);
      } else {
        fileWrapped(name);
      }
    }
  }

 private:
  using PutFile = std::function<bool(const std::string& base, const std::string& relativePath)>;

  std::string inDownload(const std::string& name) const { return JoinPath(download_, name).Text(); }

  // The directories are taken below the current directory, as the display and the product
  // catalogue find them, and never as the root of the file system when a base is not set.
  std::string baseOf(Destination destination) const {
    const ResString* base = &directories_.images;
    switch (destination) {
      case Destination::Backgrounds: base = &directories_.backgrounds; break;
      case Destination::Foregrounds: base = &directories_.foregrounds; break;
      case Destination::Catalogues: base = &directories_.catalogues; break;
      case Destination::Updates: base = &directories_.updates; break;
      default: break;
    }
    const std::string text = platform::ToSlashes(base->Text());
    return existing(text.empty() ? "." : "./" + text);
  }

  // Retention first, then the file into its place; then its letter's newest time and the
  // notice. `subdirectory`: the file goes into the directory of its letter below the base.
  bool fileInto(Destination destination, bool subdirectory, char letter, const std::string& name, bool notice,
                const PutFile& put) {
    const std::string base = baseOf(destination);
    const std::string directory = subdirectory ? letterDirectory(base, letter) : std::string();
    const std::string target = subdirectory ? std::string(JoinPath(base, directory).Text()) : base;
    ApplyRetention(store_, target.c_str());
    const std::string relative = subdirectory ? directory + "/" + name : name;
    if (!put(base, relative)) return false;
    RecordLastFile(letter, JoinPath(target, name).Text());
    if (notice && store_.announce) store_.announce(name.c_str());
    return true;
  }

  // The directory of a letter below a base, as the display finds it: one spelled in the other
  // case is the same directory, as on the file systems the names come from.
  static std::string letterDirectory(const std::string& base, char letter) {
    const std::string spelled(1, letter);
    const std::string other(1, static_cast<char>(std::isupper(static_cast<unsigned char>(letter))
                                                     ? std::tolower(static_cast<unsigned char>(letter))
                                                     : std::toupper(static_cast<unsigned char>(letter))));
    struct stat info {};
    if (::lstat(JoinPath(base, spelled).Text(), &info) != 0 && ::lstat(JoinPath(base, other).Text(), &info) == 0 &&
        S_ISDIR(info.st_mode))
      return other;
    return spelled;
  }

  // A file the service does not file for lack of a series is still recorded, so that it is
  // not asked for again.
  void dropUnfiled(char letter, const std::string& path) {
    RecordLastFile(letter, path);
    ::unlink(path.c_str());
  }

  void fileNamed(const std::string& name) {
    const std::string path = inDownload(name);
    {
      const platform::FileDescriptor fd = platform::OpenInputFile(path, platform::LinkAtName::Refuse);
      if (!fd || stillBeingWritten(fd.get())) return;
    }
    const char letter = name[0];
    // The bulletins are filed when they come directly named, series or not.
    if (FindSeriesByLetter(letter) == 0 && !IsBulletinLetter(letter)) {
      dropUnfiled(letter, path);
      return;
    }
    fileInto(Destination::Images, true, letter, name, true, [&](const std::string& base, const std::string& relative) {
      return platform::MoveFileBeneath(path, base, relative, oneLevelDown());
    });
  }

  void fileWrapped(const std::string& name) {
    const std::string path = inDownload(name);
    std::optional<WrappedArrival> arrival = OpenWrappedFile(download_, name);
    if (!arrival) return;
    bool filed = false;
    if (arrival->header.kind && !arrival->newName.empty()) {
      errno = 0;
      filed = fileContent(*arrival, path);
      if (!filed && (passingFailure(errno) || refusedTarget(errno))) return;
    }
    // Once opened a wrapped file goes, unless its content has taken its very name.
    const bool replaced = platform::NameTakenByAnotherFile(path, arrival->file.get());
    arrival->file.close();
    if (!replaced) ::unlink(path.c_str());
  }

  // False when the content could not be put in place (errno says why).
  bool fileContent(WrappedArrival& arrival, const std::string& path) {
    const KindRule& rule = ruleFor(*arrival.header.kind);
    const std::string& newName = arrival.newName;
    const PutFile write = [&arrival](const std::string& base, const std::string& relative) {
      return WriteUnwrapped(arrival, base, relative);
    };
    switch (rule.destination) {
      case Destination::Images:
      case Destination::Backgrounds:
      case Destination::Foregrounds: {
        const char letter = newName[0];
        if (!IsProductLetter(letter)) return true;  // no directory of such a name: dropped unrecorded
        if (FindSeriesByLetter(letter) == 0) {
          RecordLastFile(letter, path);
          return true;
        }
        return fileInto(rule.destination, true, letter, newName, rule.notice, write);
      }
      case Destination::Catalogues:
      case Destination::Updates: return fileInto(rule.destination, false, rule.fixedLetter, newName, false, write);
      case Destination::Settings:
      case Destination::Product: return applyProfile(arrival, rule);
    }
    return true;
  }

  // A settings file's sections are copied into ORVIKO.INI, a product file installs its series;
  // either is then deleted. One that does not read as a profile, or is too large to be one,
  // changes nothing.
  bool applyProfile(WrappedArrival& arrival, const KindRule& rule) {
    struct stat info {};
    if (fstat(arrival.file.get(), &info) != 0 ||
        info.st_size - static_cast<off_t>(arrival.header.contentOffset) > kLargestProfileBytes)
      return true;
    const std::string name = kUnwrappedProfilePrefix + arrival.newName;
    if (!WriteUnwrapped(arrival, download_, name)) return false;
    const std::string path = inDownload(name);
    std::string text;
    if (platform::ReadFileContents(path, text) && isWellFormedProfile(text)) {
      if (rule.destination == Destination::Settings) {
        ImportSections(path);
      } else {
        InstallProduct(path);
      }
      RecordLastFile(rule.fixedLetter, path);
    }
    ::unlink(path.c_str());
    return true;
  }

  const ImageStore& store_;
  const FetchDirectories& directories_;
  std::string download_;
};

}  // namespace

void RecordLastFile(char letter, std::string_view path) {
  std::time_t modified = 0;
  if (!platform::FileModificationTime(std::string(path), modified)) return;
  const std::string stamp = platform::FormatTimeStamp(modified + kRecordedTimeAhead);
  const ProfileFile config;
  const ResString section = LetterSection(letter);
  const ResString stored = config.GetText(section, pn::kDirectoryLastFile, kNeverReceived);
  if (std::strcmp(stored.Text(), stamp.c_str()) <= 0) config.PutText(section, pn::kDirectoryLastFile, stamp.c_str());
}

std::optional<WrappedArrival> OpenWrappedFile(std::string_view directory, std::string_view name) {
  WrappedArrival arrival;
  // Never through a link: the name comes from the service.
  arrival.file = platform::OpenInputFile(JoinPath(directory, name).Text(), platform::LinkAtName::Refuse);
  struct stat info {};
  if (!arrival.file || fstat(arrival.file.get(), &info) != 0 || stillBeingWritten(arrival.file.get()))
    return std::nullopt;
  std::string start(kWrappedHeaderBytes, '\0');
  const ssize_t got = ::pread(arrival.file.get(), start.data(), start.size(), 0);
  start.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  arrival.header = ReadWrappedHeader(start);
  arrival.newName = PlainNewName(arrival.header.newName);
  arrival.time = info.st_mtime;
  return arrival;
}

bool WriteUnwrapped(WrappedArrival& arrival, const std::string& base, const std::string& relativePath) {
  platform::NewFile out = platform::CreateFileBeneath(base, relativePath, oneLevelDown());
  if (!out) return false;
  std::string chunk(kCopyChunk, '\0');
  for (off_t at = static_cast<off_t>(arrival.header.contentOffset);;) {
    const ssize_t got = ::pread(arrival.file.get(), chunk.data(), chunk.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    if (!out.Write(std::string_view(chunk.data(), static_cast<std::size_t>(got)))) return false;
    at += got;
    // A large file (an update package) keeps the windows alive while it is written.
    DispatchPendingMessages();
  }
  return out.SetTimes(arrival.time) && out.Commit(platform::ExistingFile::Replace);
}

void ProcessArrivals(const ImageStore& store) {
  if (filingBusy || *store.directories.download.Text() == '\0') return;
  FilingPass pass(store);
  const std::vector<std::string> names = arrivedFiles(pass.download());
  if (names.empty()) return;
  const PassMark mark;
  pass.run(names);
}
