// Reading, creating, replacing, moving and copying files: the one place of the package that
// writes files, so that every program gets the same safety.
//
// - A file that gets written is built under a private name in its own directory and takes its
//   name only when it is complete (NewFile::Commit): a crash or a kill leaves the old file or
//   the new one, never half of one, and no partial file under the final name.
// - Where a name comes from outside input (an archive entry, a received file, an arrived file),
//   no symbolic link is followed: not at the name itself, nor in any directory on the way down
//   from the caller's base directory. A link, a directory, a device or a named pipe standing
//   where the new file goes is refused (errno ELOOP for a link, EEXIST for anything else that
//   is not a regular file); the caller then reports its usual "cannot create". A regular file
//   standing there is replaced, as a directory entry: a hard link to it elsewhere keeps its
//   old contents.
// - Input files are opened so that a named pipe or a device cannot hang the program.
//
// Failures are returned as values; errno tells why.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Owns a file descriptor and closes it when it goes out of scope.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept;
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Gives up ownership: the caller closes the descriptor.
  int release();
  // Closes now; false when the last writes did not reach the file. Closing an empty holder
  // succeeds.
  bool close();

 private:
  int fd_{-1};
};

// Reads from the descriptor's position to the end of the file into `bytes` (replacing what
// it held). Interrupted reads are retried.
bool ReadAll(int fd, std::string& bytes);
// Writes every byte, continuing after short writes and interruptions.
bool WriteAll(int fd, std::string_view bytes);

// What an input file's name may be: a link followed to the file it leads to (the caller's own
// files), or refused (a file named by outside input, such as an arrival in the download
// directory), with errno ELOOP. The directories on the way are followed either way.
enum class LinkAtName { Follow, Refuse };

// Opens an input file for reading without ever blocking: the file is opened non-blocking and
// without becoming the controlling terminal, and only a regular file is kept (a link to one
// is followed or refused as `link` says). A named pipe, a device, a socket or a directory is
// refused with errno EINVAL (EISDIR for a directory) before anything waits for it. The
// descriptor is blocking again, close-on-exec and at offset 0.
FileDescriptor OpenInputFile(const std::string& path, LinkAtName link = LinkAtName::Follow);
// Whether the name `path` (a link there not followed) now stands for another file than the one
// open as `fd`: one that took the name after the file was opened. False when either cannot be
// looked at.
bool NameTakenByAnotherFile(const std::string& path, int fd);
// The same as a stdio stream opened "rb"; nullptr on failure (errno as above).
std::FILE* OpenInputStream(const std::string& path);
// The whole contents of a regular file (opened as OpenInputFile does).
bool ReadFileContents(const std::string& path, std::string& bytes);

// Opens `path` to add to its end, creating it (with `mode`, before the umask) where no file
// stands: for logs, which grow line by line and are never replaced whole. A link at the name
// is refused (ELOOP); the descriptor is close-on-exec.
FileDescriptor OpenAppendFile(const std::string& path, mode_t mode = 0666);

// One entry of a directory: its name and a status, of the entry itself or of what a link there
// leads to (see OpenDirectory::Entries).
struct DirectoryEntry {
  std::string name;
  struct stat status {};
};

// A directory held open, whose entries are listed and removed relative to it: work on them
// stays in this directory whatever is renamed, or swapped for a link, on the way to it
// meanwhile. For the deletions that a name from outside input or a directory below the store's
// base leads to (the retention of old images, a series directory deleted with its files).
class OpenDirectory {
 public:
  OpenDirectory() = default;

  // `path` as it is, links included: a directory of the caller's own.
  static OpenDirectory At(const std::string& path);
  // `relativePath` below `base` (the caller's own, taken as it is, links included), walked as
  // CreateFileBeneath walks it: every part opened with O_NOFOLLOW | O_DIRECTORY one below the
  // other, so a link on the way or at the end is refused (ELOOP, or ENOTDIR where a file
  // stands); an absolute path, an empty path or ".." is refused with EINVAL.
  static OpenDirectory Beneath(const std::string& base, std::string_view relativePath);

  explicit operator bool() const { return static_cast<bool>(fd_); }

  using NameFilter = bool (*)(std::string_view name);

  // Every entry but "." and ".." that `accept` takes (all without it), in the file system's
  // order; names it refuses cost no status. The status is the entry's own with
  // LinkAtName::Refuse (a link is a link), that of what a link leads to with Follow (a link that
  // leads nowhere is left out). Nothing when the directory cannot be read.
  std::vector<DirectoryEntry> Entries(LinkAtName link, NameFilter accept = nullptr) const;
  // Removes the entry `name` (one path part) unless it is a directory: a link there goes
  // itself, never what it leads to.
  bool RemoveFile(const std::string& name) const;
  // Removes the empty directory `name` (one path part).
  bool RemoveDirectory(const std::string& name) const;

 private:
  explicit OpenDirectory(FileDescriptor fd) : fd_(std::move(fd)) {}

  FileDescriptor fd_;
};

// The file that a writer keeping links writes for `path`: where a symbolic link stands at
// `path`, the file it leads to (every link resolved), else `path` itself (also for a link that
// leads nowhere). Only for paths that are the caller's own or its user's (a profile file kept
// as a link to a file under version control, an output file named on the command line), never
// for names from outside input.
std::string FollowLinkAt(const std::string& path);

// What happens to a file that already stands under the name a new file takes.
enum class ExistingFile {
  Replace,  // the new file replaces it, atomically
  Keep,     // the name is taken only when it is free: otherwise the step fails with EEXIST
};

// A file being written that has no name yet. It lives in its target directory under a private
// name that no other process can have made (an unnamed O_TMPFILE where the file system allows,
// else a fresh hidden name created with O_EXCL) and takes its final name in Commit. Destroyed
// or discarded without a commit, it leaves nothing behind.
class NewFile {
 public:
  NewFile() = default;
  ~NewFile();
  NewFile(NewFile&& other) noexcept;
  NewFile& operator=(NewFile&& other) noexcept;
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // False when the file could not be created (errno says why) or has been committed or
  // discarded.
  explicit operator bool() const { return static_cast<bool>(file_); }
  int fd() const { return file_.get(); }
  // The final name (the last part of the path it was created for).
  const std::string& name() const { return name_; }

  // A new file named `name` (one path part, not "." or "..") in the open directory
  // `directory`, which it keeps. Used by the functions below; callers that have walked to a
  // directory themselves may use it directly.
  static NewFile InDirectory(FileDescriptor directory, const std::string& name,
                             mode_t mode = 0666);

  // Appends `bytes`; false when they did not all reach the file.
  bool Write(std::string_view bytes);
  // Sets the access and modification times that the file will have under its name.
  bool SetTimes(std::time_t time);
  // Sets the permission bits now and keeps them also where the file replaces another one.
  bool SetPermissions(mode_t mode);
  // Commit then leaves out the two flushes to the disk: for a writer of many files in a row
  // (an extraction), which flushes them all at its end with SyncFileSystem. The commit is
  // still atomic for every reader; only a crash before that flush may lose the data.
  void DeferSync() { syncOnCommit_ = false; }

  // Flushes the data to the disk (fdatasync), gives the file the permission bits of the file
  // it replaces (unless SetPermissions chose them; a file that replaces none keeps those it
  // was created with), renames it to its name and flushes the
  // directory. A symbolic link or anything but a regular file found under the name by then is
  // refused (ELOOP, EEXIST) and left alone. On failure the new file is removed.
  bool Commit(ExistingFile existing = ExistingFile::Replace);
  // The same under `name` in another directory (a trusted path). Across file systems the data
  // is copied into a private file there, with its times and permission bits, and that file
  // is committed. On failure this file stays uncommitted, so it can still take its own name.
  bool CommitAs(const std::string& directory, const std::string& name,
                ExistingFile existing = ExistingFile::Replace);
  // Removes the file unless it has been committed.
  void Discard();

 private:
  bool commitInto(int directory, const std::string& name, ExistingFile existing);
  bool placeUnder(int directory, const std::string& name, ExistingFile existing, bool nameTaken);
  bool copyInto(FileDescriptor directory, const std::string& name, ExistingFile existing);

  FileDescriptor directory_;
  FileDescriptor file_;
  std::string name_;
  std::string temporaryName_;  // empty for an unnamed file
  std::optional<mode_t> chosenMode_;
  bool syncOnCommit_{true};
};

struct CreateOptions {
  // Missing directories on the way are made (each one level at a time, no link followed).
  bool createDirectories{false};
  // Permission bits of a file that replaces none, before the umask.
  mode_t mode{0666};
};

// A new file for `relativePath` beneath `base`. `base` is the caller's own directory and is
// taken as it is, links included; `relativePath` comes from outside input: it is split at
// '/', and every directory part is opened with O_NOFOLLOW | O_DIRECTORY one below the other,
// so a link on the way is refused (ELOOP, or ENOTDIR where a file stands). An absolute path,
// an empty part, "." or ".." is refused with EINVAL. See the top of this file for what stands
// under the final name.
NewFile CreateFileBeneath(const std::string& base, std::string_view relativePath,
                          const CreateOptions& options = {});
// A new file for `path`, whose directory part is trusted (taken as it is, links included; it
// must exist); the last part is treated as CreateFileBeneath treats it.
NewFile CreateFileAt(const std::string& path, mode_t mode = 0666);

// Writes `bytes` as the whole new contents of `path` (CreateFileAt, then Commit): the old file
// or the new one, never a mixture, the old permission bits kept, the data and the directory
// flushed to the disk. A link at `path` is refused; callers that keep links resolve them first.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// Removes the private files that writers of `path` killed between creating and committing
// them may have left under their hidden names. Only for a caller that knows no other writer
// of `path` is at work (it holds the lock all writers of the file take). Returns how many
// files it removed.
int RemoveStaleTemporaries(const std::string& path);

// Moves the regular file `from` (a link there is refused, not moved) to `to`: a rename on one
// file system; across file systems a copy into a private file in the target directory, with
// the source's times and permission bits, flushed and committed, and only then the source
// removed. `to` is replaced atomically or, with ExistingFile::Keep, never touched (EEXIST).
// A link or any other file that is not regular standing at `to` is refused.
bool MoveFileAtomically(const std::string& from, const std::string& to,
                        ExistingFile existing = ExistingFile::Replace);
// The same to `relativePath` beneath `base`, whose directories are walked (and with
// options.createDirectories made) as CreateFileBeneath walks them: no link on the way is
// followed. `options.mode` does not apply: the file keeps its own permission bits.
bool MoveFileBeneath(const std::string& from, const std::string& base, std::string_view relativePath,
                     const CreateOptions& options = {}, ExistingFile existing = ExistingFile::Replace);

// Copies the regular file `from` to `to` in 64 KiB chunks, dispatching pending window
// messages after each chunk and once at the end (window handlers may run meanwhile), and
// gives the copy the source's modification time (as access and modification time). The copy
// replaces `to` atomically; a link at `to` is refused. Copying a file onto itself does nothing
// and succeeds. On failure `to` is as it was.
bool CopyFileKeepingTime(const std::string& from, const std::string& to);

// The bytes an unprivileged writer may still put on the file system that holds the open file
// `fd` (statvfs); nothing when it cannot be told.
std::optional<std::uint64_t> AvailableSpace(int fd);

// Flushes everything written to the file system that holds `path` to the disk (syncfs).
bool SyncFileSystem(const std::string& path);

}  // namespace platform
