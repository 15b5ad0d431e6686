/*
 * Reads, creates, replaces, moves and lists files so that a reader meets either the old contents
 * or the finished new ones. A NewFile is opened without a name (or under a hidden one), filled
 * through its descriptor, and gets its real name only at the commit; dropped before that, it
 * leaves nothing. Paths from outside input are split and walked one directory at a time from an
 * open base, and what follows works relative to that descriptor. Failures come back as false or an
 * empty object with the reason in errno, so cleanup on those paths has to preserve it.
 */
#include "platform/core/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/core/messages.h"

namespace platform {

namespace {

// Large enough that a copy is not slowed down by the message dispatch after every chunk,
// small enough that the windows stay responsive on a slow disk.
constexpr std::size_t kCopyChunkSize = 64 * 1024;

// A hidden name adds a dot, a dot, eight characters and ".tmp" to the final name; the final
// name is cut to this length so that the whole stays within NAME_MAX (255).
constexpr std::size_t kLongestNameInHiddenName = 200;
// The longest hidden name is 1 + 200 + 1 + 8 + 4 = 214 bytes. randomToken's fallback also relies
// on this length: its shift reaches 7 * 4 = 28, which must stay below the 32 bits of the seed.
constexpr std::size_t kTokenLength = 8;
constexpr std::string_view kHiddenSuffix = ".tmp";
// Bounds the retries on a name already taken, so that a directory answering EEXIST again and again
// cannot hold the program in a loop.
constexpr int kNameAttempts = 100;

// Keeps errno across cleanup that may change it.
class SavedErrno {
 public:
  // Declare one before the cleanup it guards: the destructor puts errno back at the end of the
  // scope, after everything below it has run.
  SavedErrno() : saved_(errno) {}
  ~SavedErrno() { errno = saved_; }
  SavedErrno(const SavedErrno&) = delete;
  SavedErrno& operator=(const SavedErrno&) = delete;

 private:
  int saved_;
};

std::string randomToken() {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::array<unsigned char, kTokenLength> random{};
  // GRND_NONBLOCK makes the call fail rather than wait early after boot; a short count is treated
  // as a failure too.
  if (getrandom(random.data(), random.size(), GRND_NONBLOCK) != static_cast<ssize_t>(random.size())) {
    // No entropy yet: O_EXCL still makes every name unique; this only spreads the attempts.
    static unsigned counter = 0;
    const unsigned seed = static_cast<unsigned>(::getpid()) * 2654435761u + counter++;
    for (std::size_t i = 0; i < random.size(); ++i)
      random[i] = static_cast<unsigned char>(seed >> (i * 4));
  }
  std::string token;
  // The remainder picks one of 62 characters: byte 75 gives 75 % 62 = 13, the letter N. The slight
  // preference for the first letters does no harm, since a token only has to make collisions rare.
  for (const unsigned char byte : random) token += kAlphabet[byte % kAlphabet.size()];
  return token;
}

std::string hiddenPrefix(const std::string& name) {
  return "." + name.substr(0, kLongestNameInHiddenName) + ".";
}

std::string hiddenName(const std::string& name) {
  return hiddenPrefix(name) + randomToken() + std::string(kHiddenSuffix);
}

bool isAlphanumeric(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool isDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The hidden names of writers of `name`: ours (eight letters and digits) and those of the
// profile layer before it used this module (process number, a dot and a counter).
bool isHiddenNameOf(std::string_view entry, const std::string& name) {
  // Built by the same function that makes the names, so the cut at 200 bytes applies to both and
  // long names are still recognised.
  const std::string prefix = hiddenPrefix(name);
  if (!entry.starts_with(prefix) || !entry.ends_with(kHiddenSuffix)) return false;
  // Prefix and suffix may share a dot: for the name "a", the entry ".a.tmp" begins with ".a." and
  // ends with ".tmp" but has 6 characters, fewer than 3 + 4. Without this test the unsigned length
  // below would wrap around.
  if (entry.size() < prefix.size() + kHiddenSuffix.size()) return false;
  const std::string_view middle =
      entry.substr(prefix.size(), entry.size() - prefix.size() - kHiddenSuffix.size());
  bool token = middle.size() == kTokenLength;
  for (const char c : middle) token = token && isAlphanumeric(c);
  const std::size_t dot = middle.find('.');
  // "4711.3" passes; "4711." and "47.1.3" do not, since both sides of the first dot must be digits
  // and nothing else.
  const bool processAndCounter = dot != std::string_view::npos && isDigits(middle.substr(0, dot)) &&
                                 isDigits(middle.substr(dot + 1));
  return token || processAndCounter;
}

// A name that passes stays in the directory it is used with: it has no slash to lead down or away,
// and is neither the directory itself nor its parent.
bool isPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// An unnamed file is given a name through its /proc entry (linkat with AT_EMPTY_PATH needs a
// privilege that ordinary users lack).
bool unnamedFilesCanBeLinked() {
  // Tested once per process, at the first call, and remembered from then on.
  static const bool linkable = ::access("/proc/self/fd", X_OK) == 0;
  return linkable;
}

std::string procPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

bool linkUnnamed(int fd, int directory, const std::string& name) {
  // The /proc entry is itself a symbolic link, so AT_SYMLINK_FOLLOW is what makes the link point
  // to the open file. An existing name is never replaced; the call then fails with EEXIST.
  return ::linkat(AT_FDCWD, procPath(fd).c_str(), directory, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// What stands under a name: nothing, a regular file with its mode, or something else.
struct Standing {
  bool exists{false};
  bool regular{false};
  bool link{false};
  mode_t mode{0};
};

Standing standingAt(int directory, const std::string& name) {
  struct stat info {};
  // AT_SYMLINK_NOFOLLOW reports a link as a link, even one that leads to a regular file.
  if (::fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return {};
  return {true, S_ISREG(info.st_mode), S_ISLNK(info.st_mode), info.st_mode & 07777};
}

// True (with errno set) when what stands there must not be replaced.
bool refusesReplacement(const Standing& standing) {
  // Only a free name or a regular file may be taken over. A link gives ELOOP; a directory, pipe or
  // device gives EEXIST.
  if (!standing.exists || standing.regular) return false;
  errno = standing.link ? ELOOP : EEXIST;
  return true;
}

bool renameWithoutReplacing(int fromDirectory, const std::string& from, int toDirectory,
                            const std::string& to) {
  if (::renameat2(fromDirectory, from.c_str(), toDirectory, to.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  // EINVAL and ENOSYS mean that the file system or kernel lacks the flag. Other errors, EEXIST
  // among them, are the real answer and go to the caller.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without RENAME_NOREPLACE: a hard link cannot replace a name either.
  if (::linkat(fromDirectory, from.c_str(), toDirectory, to.c_str(), 0) != 0) return false;
  ::unlinkat(fromDirectory, from.c_str(), 0);
  return true;
}

FileDescriptor openDirectory(const std::string& path) {
  return FileDescriptor(::open(path.empty() ? "." : path.c_str(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

struct PathParts {
  std::string directory;
  std::string name;
};

PathParts splitPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // "a.txt" becomes "." and "a.txt", "/a.txt" becomes "/" and "a.txt". "dir/" yields an empty
  // name, which isPlainName later refuses.
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Walks down `parts` from `current`, one directory at a time, never through a link.
bool walkDown(FileDescriptor& current, const std::vector<std::string>& parts, bool create) {
  for (const std::string& part : parts) {
    // O_NOFOLLOW covers only the last component of a path, which is why each part is opened by
    // itself, relative to its parent's descriptor.
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int next = ::openat(current.get(), part.c_str(), kFlags);
    if (next < 0 && errno == ENOENT && create) {
      // EEXIST is no failure, because another process may have made the directory in the meantime.
      // The second open decides, and it still refuses a link put there.
      if (::mkdirat(current.get(), part.c_str(), 0777) != 0 && errno != EEXIST) return false;
      next = ::openat(current.get(), part.c_str(), kFlags);
    }
    if (next < 0) {
      // O_DIRECTORY answers a link with ENOTDIR; callers tell a link by ELOOP.
      if (errno == ENOTDIR && standingAt(current.get(), part).link) errno = ELOOP;
      return false;
    }
    // The assignment closes the parent, so one descriptor is held however deep the path goes.
    current = FileDescriptor(next);
  }
  return true;
}

// The directory parts of a relative path from outside input, and its last part; false for
// a path that could lead anywhere but below its base.
bool splitRelativePath(std::string_view path, std::vector<std::string>& directories,
                       std::string& name) {
  // An absolute path would ignore the base. As an example of the rest, "a//b/./c.txt" gives the
  // directories a and b and the name c.txt, while "a/../b" is refused at the "..".
  if (path.empty() || path.front() == '/') return false;
  directories.clear();
  std::size_t start = 0;
  for (std::size_t end; (end = path.find('/', start)) != std::string_view::npos; start = end + 1) {
    const std::string_view part = path.substr(start, end - start);
    if (part == "..") return false;
    if (!part.empty() && part != ".") directories.emplace_back(part);
  }
  name = std::string(path.substr(start));
  // The last part skips the loop's tests, so "a/..", "a/." and "a/" are caught here.
  return isPlainName(name);
}

bool copyContents(int from, int to, bool dispatchMessages) {
  std::vector<char> chunk(kCopyChunkSize);
  for (;;) {
    const ssize_t got = ::read(from, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    if (!WriteAll(to, std::string_view(chunk.data(), static_cast<std::size_t>(got)))) return false;
    if (dispatchMessages) DispatchPendingMessages();
  }
  // Runs once more after the end of the input, so even an empty source dispatches messages once.
  if (dispatchMessages) DispatchPendingMessages();
  return true;
}

// An inode number is unique only within its device, so both have to match.
bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A new or removed name lies in the directory's own data, which syncing the file does not cover.
// This is a best effort: a failure is not reported.
void syncDirectoryOf(const std::string& path) {
  const FileDescriptor directory = openDirectory(splitPath(path).directory);
  if (directory) ::fsync(directory.get());
}

}  // namespace

// ---------------------------------------------------------------------------------------------

FileDescriptor::~FileDescriptor() { close(); }

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  // Without this test a self-assignment would close the descriptor it is meant to keep.
  if (this != &other) {
    close();
    fd_ = other.release();
  }
  return *this;
}

// The caller owns the returned descriptor and must close it; this object then counts as empty.
int FileDescriptor::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

bool FileDescriptor::close() {
  if (fd_ < 0) return true;
  // release() forgets the number before the close, so a failed close is never repeated. On Linux
  // the number is free even then and may already belong to another file.
  return ::close(release()) == 0;
}

bool ReadAll(int fd, std::string& bytes) {
  bytes.clear();
  struct stat info {};
  // The size only saves reallocations. The loop reads to the real end, as the file may grow or,
  // under /proc, report a size of 0.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
    bytes.reserve(static_cast<std::size_t>(info.st_size));
  char chunk[65536];
  for (;;) {
    const ssize_t count = ::read(fd, chunk, sizeof chunk);
    if (count == 0) return true;
    if (count < 0) {
      if (errno == EINTR) continue;
      // What was read before the error stays in `bytes`, so a caller must go by the result and not
      // by the contents.
      return false;
    }
    bytes.append(chunk, static_cast<std::size_t>(count));
  }
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(fd, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as a failure, since repeating it could go on for ever.
    if (count <= 0) return false;
    // A write may take only part of the data; the next round goes on from the first byte not yet
    // taken.
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

FileDescriptor OpenInputFile(const std::string& path, LinkAtName link) {
  // The stat first keeps a device from being opened at all (opening some has effects); the
  // fstat after the open checks the file actually opened. O_NONBLOCK only keeps the open from
  // waiting for a pipe's writer; on the regular file that is kept it changes nothing.
  const auto refuse = [](const struct stat& info) {
    if (S_ISREG(info.st_mode)) return false;
    // ELOOP can come only from the lstat, since stat and fstat look at what a link leads to.
    errno = S_ISLNK(info.st_mode) ? ELOOP : S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    return true;
  };
  const bool follow = link == LinkAtName::Follow;
  struct stat info {};
  if ((follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info)) != 0 || refuse(info)) return {};
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW)));
  if (!fd || ::fstat(fd.get(), &info) != 0 || refuse(info)) return {};
  return fd;
}

bool NameTakenByAnotherFile(const std::string& path, int fd) {
  // lstat makes a link under the name count as another file, even one that leads to the opened
  // file. A free name gives false, as does one that cannot be examined.
  struct stat opened {}, named {};
  return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         (opened.st_dev != named.st_dev || opened.st_ino != named.st_ino);
}

std::FILE* OpenInputStream(const std::string& path) {
  FileDescriptor fd = OpenInputFile(path);
  if (!fd) return nullptr;
  std::FILE* stream = ::fdopen(fd.get(), "rb");
  // fdopen takes the descriptor over only when it succeeds. After a failure `fd` still owns it and
  // closes it on return.
  if (stream) fd.release();
  return stream;
}

FileDescriptor OpenAppendFile(const std::string& path, mode_t mode) {
  // O_APPEND puts each write at the current end of the file, even with several writers. A link
  // under the name makes the open fail.
  return FileDescriptor(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, mode));
}

std::string FollowLinkAt(const std::string& path) {
  std::error_code error;
  // A commit refuses a link under its name, so a caller who wants to replace the link's target
  // needs the path returned here. A link that leads nowhere comes back unchanged.
  if (!std::filesystem::is_symlink(path, error)) return path;
  const std::filesystem::path target = std::filesystem::canonical(path, error);
  return error ? path : target.string();
}

bool ReadFileContents(const std::string& path, std::string& bytes) {
  const FileDescriptor fd = OpenInputFile(path);
  return fd && ReadAll(fd.get(), bytes);
}

// ---------------------------------------------------------------------------------------------

NewFile::~NewFile() { Discard(); }

// Relies on the members' defaults: the assignment first discards this object, which does nothing
// while it holds no file.
NewFile::NewFile(NewFile&& other) noexcept { *this = std::move(other); }

NewFile& NewFile::operator=(NewFile&& other) noexcept {
  if (this == &other) return *this;
  // The file held so far was never committed, so its hidden name must go before its directory and
  // name are overwritten.
  Discard();
  directory_ = std::move(other.directory_);
  file_ = std::move(other.file_);
  name_ = std::move(other.name_);
  temporaryName_ = std::move(other.temporaryName_);
  chosenMode_ = other.chosenMode_;
  syncOnCommit_ = other.syncOnCommit_;
  // A moved-from string has no guaranteed value, so the names are emptied explicitly.
  other.name_.clear();
  other.temporaryName_.clear();
  other.chosenMode_.reset();
  return *this;
}

NewFile NewFile::InDirectory(FileDescriptor directory, const std::string& name, mode_t mode) {
  NewFile file;
  if (!directory) return file;
  if (!isPlainName(name)) {
    errno = EINVAL;
    return file;
  }
  // Refusing here spares the caller from writing a whole file that could not be committed; the
  // commit looks again, as the name may change meanwhile. For the mode, an existing 0600 file and
  // a requested 0666 give 0600.
  const Standing standing = standingAt(directory.get(), name);
  if (refusesReplacement(standing)) return file;
  // A file that will replace one starts no more open than that one (a private file is never
  // readable by others under its hidden name); its exact bits come at the commit.
  const mode_t createMode = standing.exists ? (standing.mode & mode & 0777) : mode;
  int fd = -1;
  if (unnamedFilesCanBeLinked()) {
    // O_TMPFILE makes a file without a name, which the system drops when the process dies. The
    // three errors let through below are how a file system or kernel says it lacks this; the
    // hidden name then takes over. O_RDWR lets copyInto read the file back.
    fd = ::openat(directory.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, createMode);
    if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return file;
  }
  // Skipped when the unnamed file was opened, which leaves temporaryName_ empty. Discard,
  // commitInto and placeUnder tell the two kinds of file apart by that.
  for (int attempt = 0; fd < 0 && attempt < kNameAttempts; ++attempt) {
    file.temporaryName_ = hiddenName(name);
    fd = ::openat(directory.get(), file.temporaryName_.c_str(),
                  O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    file.temporaryName_.clear();
    return file;
  }
  file.directory_ = std::move(directory);
  // The file is set last together with its directory, so a failure above returns an object that
  // holds no file.
  file.file_ = FileDescriptor(fd);
  file.name_ = name;
  return file;
}

bool NewFile::Write(std::string_view bytes) {
  if (!file_) {
    errno = EBADF;
    return false;
  }
  return WriteAll(file_.get(), bytes);
}

// Call it after the last Write, since each write sets the modification time anew. Access and
// modification time both become `time`.
bool NewFile::SetTimes(std::time_t time) {
  const timespec times[2] = {{time, 0}, {time, 0}};
  return file_ && ::futimens(file_.get(), times) == 0;
}

bool NewFile::SetPermissions(mode_t mode) {
  if (!file_ || ::fchmod(file_.get(), mode & 07777) != 0) return false;
  // Remembered so that the commit does not put the replaced file's bits over the chosen ones.
  // fchmod ignores the umask, so the bits are exact.
  chosenMode_ = mode & 07777;
  return true;
}

bool NewFile::Commit(ExistingFile existing) {
  if (!file_) {
    errno = EBADF;
    return false;
  }
  // The object is empty after this call either way: success discards it in commitInto, failure
  // does so below.
  if (commitInto(directory_.get(), name_, existing)) return true;
  const SavedErrno saved;
  Discard();
  return false;
}

bool NewFile::CommitAs(const std::string& directory, const std::string& name,
                       ExistingFile existing) {
  if (!file_) {
    errno = EBADF;
    return false;
  }
  if (!isPlainName(name)) {
    errno = EINVAL;
    return false;
  }
  FileDescriptor target = openDirectory(directory);
  if (!target) return false;
  // Unlike Commit, a failure here keeps the file open, so the caller can try another directory or
  // name.
  if (commitInto(target.get(), name, existing)) return true;
  // EXDEV says that the target is on another file system, where neither a link nor a rename can
  // reach; the contents have to be copied.
  if (errno != EXDEV) return false;
  return copyInto(std::move(target), name, existing);
}

void NewFile::Discard() {
  // The hidden name is removed while directory_ is still open, as the call is relative to it. An
  // unnamed file needs no removal and vanishes with its descriptor.
  if (file_ && !temporaryName_.empty()) ::unlinkat(directory_.get(), temporaryName_.c_str(), 0);
  file_.close();
  directory_.close();
  temporaryName_.clear();
  chosenMode_.reset();
}

bool NewFile::commitInto(int directory, const std::string& name, ExistingFile existing) {
  const Standing standing = standingAt(directory, name);
  if (refusesReplacement(standing)) return false;
  if (existing == ExistingFile::Keep && standing.exists) {
    errno = EEXIST;
    return false;
  }
  // The data must reach the disk before the name does; otherwise a power failure could leave the
  // new name on an empty or partial file.
  if (syncOnCommit_ && ::fdatasync(file_.get()) != 0) return false;
  // A replaced file hands its permission bits on, for example 0640, unless SetPermissions chose
  // others.
  const bool keepOldBits = standing.exists && !chosenMode_;
  if (keepOldBits && ::fchmod(file_.get(), standing.mode) != 0) return false;
  if (!placeUnder(directory, name, existing, standing.exists)) return false;
  if (syncOnCommit_) {
    ::fsync(directory);
    // The hidden name left another directory, so that one's change is synced as well. This has to
    // come before temporaryName_ is cleared.
    if (!temporaryName_.empty() && directory != directory_.get()) ::fsync(directory_.get());
  }
  temporaryName_.clear();  // the file has its name now: Discard must not remove it
  Discard();
  return true;
}

bool NewFile::placeUnder(int directory, const std::string& name, ExistingFile existing, bool nameTaken) {
  if (!temporaryName_.empty()) {
    if (existing == ExistingFile::Keep)
      return renameWithoutReplacing(directory_.get(), temporaryName_, directory, name);
    // The rename replaces the old file in one step, so the name is at no moment missing.
    return ::renameat(directory_.get(), temporaryName_.c_str(), directory, name.c_str()) == 0;
  }
  // The link call itself refuses a taken name, so a file that appeared after the check in
  // commitInto is kept too.
  if (existing == ExistingFile::Keep) return linkUnnamed(file_.get(), directory, name);
  // A free name is linked at once, so that a kill leaves no hidden name behind; one taken
  // meanwhile is replaced as below.
  if (!nameTaken) {
    if (linkUnnamed(file_.get(), directory, name)) return true;
    if (errno != EEXIST) return false;
  }
  // A name cannot be replaced by a link: the unnamed file gets a hidden name first.
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string hidden = hiddenName(name);
    if (!linkUnnamed(file_.get(), directory, hidden)) {
      if (errno == EEXIST) continue;
      return false;
    }
    // From here the hidden name is an ordinary second step: the rename puts it over the old file
    // at once, and a failed rename has it removed below.
    if (::renameat(directory, hidden.c_str(), directory, name.c_str()) == 0) return true;
    const SavedErrno saved;
    ::unlinkat(directory, hidden.c_str(), 0);
    return false;
  }
  return false;
}

bool NewFile::copyInto(FileDescriptor directory, const std::string& name, ExistingFile existing) {
  struct stat info {};
  // The status is taken before the copy reads the file, which may change its access time. The seek
  // is needed because the writes left the position at the end.
  if (::fstat(file_.get(), &info) != 0 || ::lseek(file_.get(), 0, SEEK_SET) != 0) return false;
  // 0600 keeps the copy private until its final bits are set below.
  NewFile copy = InDirectory(std::move(directory), name, 0600);
  if (!syncOnCommit_) copy.DeferSync();
  if (!copy || !copyContents(file_.get(), copy.fd(), false)) return false;
  const timespec times[2] = {info.st_atim, info.st_mtim};
  if (::futimens(copy.fd(), times) != 0) return false;
  // The two ways differ at the commit. SetPermissions marks the bits as chosen, so they survive;
  // the plain fchmod does not, so a replaced file's bits still win, just as without a copy.
  if (chosenMode_ ? !copy.SetPermissions(*chosenMode_)
                  : ::fchmod(copy.fd(), info.st_mode & 07777) != 0)
    return false;
  if (!copy.Commit(existing)) return false;
  Discard();
  return true;
}

// ---------------------------------------------------------------------------------------------

NewFile CreateFileBeneath(const std::string& base, std::string_view relativePath,
                          const CreateOptions& options) {
  std::vector<std::string> directories;
  std::string name;
  if (!splitRelativePath(relativePath, directories, name)) {
    errno = EINVAL;
    return {};
  }
  // Links in `base` are followed, as the caller names it; only the parts below it are walked
  // without following links.
  FileDescriptor directory = openDirectory(base);
  if (!directory || !walkDown(directory, directories, options.createDirectories)) return {};
  return NewFile::InDirectory(std::move(directory), name, options.mode);
}

NewFile CreateFileAt(const std::string& path, mode_t mode) {
  const PathParts parts = splitPath(path);
  return NewFile::InDirectory(openDirectory(parts.directory), parts.name, mode);
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  NewFile file = CreateFileAt(path);
  if (!file) return false;
  if (!file.Write(bytes)) {
    const SavedErrno saved;
    file.Discard();
    return false;
  }
  // Up to this call the old file is untouched under its name, so a failed write costs nothing but
  // the new contents.
  return file.Commit();
}

// Call it only while no writer of `path` is at work: a hidden name looks the same during a write
// as after a kill. The result is 0 also when the directory cannot be read.
int RemoveStaleTemporaries(const std::string& path) {
  const PathParts parts = splitPath(path);
  FileDescriptor directory = openDirectory(parts.directory);
  if (!directory) return 0;
  DIR* listing = ::fdopendir(directory.get());
  if (!listing) return 0;
  directory.release();  // the listing owns it now
  int removed = 0;
  while (const dirent* entry = ::readdir(listing)) {
    if (!isHiddenNameOf(entry->d_name, parts.name)) continue;
    const Standing standing = standingAt(::dirfd(listing), entry->d_name);
    // Only regular files are removed; a directory or link that happens to bear such a name stays.
    if (standing.regular && ::unlinkat(::dirfd(listing), entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(listing);
  return removed;
}

OpenDirectory OpenDirectory::At(const std::string& path) { return OpenDirectory(openDirectory(path)); }

OpenDirectory OpenDirectory::Beneath(const std::string& base, std::string_view relativePath) {
  std::vector<std::string> parts;
  std::string last;
  if (!splitRelativePath(relativePath, parts, last)) {
    errno = EINVAL;
    return {};
  }
  // Here the last part is a directory too and is walked like the others. Nothing is created, so a
  // missing part fails with ENOENT.
  parts.push_back(std::move(last));
  FileDescriptor directory = openDirectory(base);
  if (!directory || !walkDown(directory, parts, false)) return {};
  return OpenDirectory(std::move(directory));
}

// The entries come in the directory's own order, unsorted. An empty result can also mean that the
// listing could not be opened.
std::vector<DirectoryEntry> OpenDirectory::Entries(LinkAtName link, NameFilter accept) const {
  std::vector<DirectoryEntry> entries;
  // A listing of its own: the held descriptor keeps no read position between listings.
  const int fd = fd_ ? ::openat(fd_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  DIR* listing = fd >= 0 ? ::fdopendir(fd) : nullptr;
  if (!listing) {
    if (fd >= 0) ::close(fd);
    return entries;
  }
  const int flags = link == LinkAtName::Follow ? 0 : AT_SYMLINK_NOFOLLOW;
  while (const dirent* found = ::readdir(listing)) {
    const std::string_view name = found->d_name;
    // The filter sees the name before the status is fetched, so rejected names cost no further
    // call.
    if (name == "." || name == ".." || (accept && !accept(name))) continue;
    DirectoryEntry entry{std::string(name), {}};
    // An entry that vanished since it was read is left out, as is a link leading nowhere when
    // links are followed.
    if (::fstatat(::dirfd(listing), found->d_name, &entry.status, flags) == 0) entries.push_back(std::move(entry));
  }
  ::closedir(listing);
  return entries;
}

bool OpenDirectory::RemoveFile(const std::string& name) const {
  if (!isPlainName(name)) {
    errno = EINVAL;
    return false;
  }
  // Removes a link itself, not its target, and fails on a directory.
  return fd_ && ::unlinkat(fd_.get(), name.c_str(), 0) == 0;
}

bool OpenDirectory::RemoveDirectory(const std::string& name) const {
  if (!isPlainName(name)) {
    errno = EINVAL;
    return false;
  }
  // Succeeds only on an empty directory.
  return fd_ && ::unlinkat(fd_.get(), name.c_str(), AT_REMOVEDIR) == 0;
}

namespace {

// MoveFileAtomically into an open target directory.
bool moveInto(const std::string& from, FileDescriptor directory, const std::string& name, ExistingFile existing) {
  struct stat source {};
  if (::lstat(from.c_str(), &source) != 0) return false;
  if (!S_ISREG(source.st_mode)) {
    errno = S_ISLNK(source.st_mode) ? ELOOP : EINVAL;
    return false;
  }
  if (!isPlainName(name)) {
    errno = EINVAL;
    return false;
  }
  const Standing standing = standingAt(directory.get(), name);
  if (refusesReplacement(standing)) return false;
  const bool renamed = existing == ExistingFile::Keep
                           ? renameWithoutReplacing(AT_FDCWD, from, directory.get(), name)
                           : ::renameat(AT_FDCWD, from.c_str(), directory.get(), name.c_str()) == 0;
  if (renamed) {
    ::fsync(directory.get());
    // Both directories changed: one gained the name and the other lost it.
    syncDirectoryOf(from);
    return true;
  }
  if (errno != EXDEV) return false;

  // Another file system: copy from the file that was examined, never through a link.
  FileDescriptor input(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat opened {};
  if (!input || ::fstat(input.get(), &opened) != 0) return false;
  // The name may have been given to another file between the lstat and the open. EAGAIN reports
  // that, and nothing has been changed yet.
  if (!sameFile(opened, source)) {
    errno = EAGAIN;
    return false;
  }
  NewFile copy = NewFile::InDirectory(std::move(directory), name, 0600);
  const timespec times[2] = {opened.st_atim, opened.st_mtim};
  // The times are set after the contents, whose writes would change them. Choosing the source's
  // bits gives the result a rename would: the moved file keeps its own mode, not that of the file
  // it replaces.
  if (!copy || !copyContents(input.get(), copy.fd(), false) || ::futimens(copy.fd(), times) != 0 ||
      !copy.SetPermissions(opened.st_mode) || !copy.Commit(existing))
    return false;
  // The source goes last, so a failure at any point leaves at least one complete file. False from
  // this line means that both exist.
  return ::unlink(from.c_str()) == 0;
}

}  // namespace

bool MoveFileAtomically(const std::string& from, const std::string& to, ExistingFile existing) {
  const PathParts target = splitPath(to);
  FileDescriptor directory = openDirectory(target.directory);
  if (!directory) return false;
  return moveInto(from, std::move(directory), target.name, existing);
}

bool MoveFileBeneath(const std::string& from, const std::string& base, std::string_view relativePath,
                     const CreateOptions& options, ExistingFile existing) {
  std::vector<std::string> directories;
  std::string name;
  if (!splitRelativePath(relativePath, directories, name)) {
    errno = EINVAL;
    return false;
  }
  FileDescriptor directory = openDirectory(base);
  if (!directory || !walkDown(directory, directories, options.createDirectories)) return false;
  return moveInto(from, std::move(directory), name, existing);
}

bool CopyFileKeepingTime(const std::string& from, const std::string& to) {
  const FileDescriptor input = OpenInputFile(from);
  struct stat source {};
  if (!input || ::fstat(input.get(), &source) != 0) return false;
  struct stat target {};
  // When both paths lead to one file, through a link for instance, there is nothing to copy.
  if (::stat(to.c_str(), &target) == 0 && sameFile(source, target)) return true;
  NewFile copy = CreateFileAt(to);
  // This copy dispatches waiting messages between chunks, so other code of the program may run
  // before it returns.
  if (!copy || !copyContents(input.get(), copy.fd(), true) || !copy.SetTimes(source.st_mtime))
    return false;
  return copy.Commit();
}

std::optional<std::uint64_t> AvailableSpace(int fd) {
  struct statvfs info {};
  if (::fstatvfs(fd, &info) != 0) return std::nullopt;
  // f_bavail counts the blocks open to ordinary users, in units of f_frsize. It is widened before
  // the multiplication: 2,000,000 blocks of 4096 bytes are 8,192,000,000, more than 32 bits hold.
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

bool SyncFileSystem(const std::string& path) {
  // Any descriptor on the file system will do, so a file or a directory may be named; O_NONBLOCK
  // keeps a pipe from making the open wait.
  const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  return fd && ::syncfs(fd.get()) == 0;
}

}  // namespace platform
