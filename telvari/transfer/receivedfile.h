// The file being received: written to "xfer.tmp" in the current directory and moved into the
// download directory only when it is complete, so a broken file never appears there.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace telvari {

inline constexpr const char* kTemporaryFileName = "xfer.tmp";

class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile() { close(); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Creates the file anew (an old one is truncated).
  bool create(const std::string& path);
  void write(std::string_view bytes);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  // Some write did not reach the file (or it could not be created).
  bool failed() const { return failed_; }

 private:
  int fd_{-1};
  bool failed_{false};
};

// The part of a name from the service that names a file: what follows the last '\', '/' or
// ':'. Empty when nothing usable is left ("", ".", "..", control characters).
std::string PlainFileName(std::string_view name);

enum class MoveResult { Renamed, Copied, Failed };

// Gives `from` the time `time` (when `setTime`) and puts it in place of `to`. Where the two
// lie on different file systems the file is copied to a temporary name beside `to`, flushed
// to the disk and renamed, and only then is `from` removed.
MoveResult MoveIntoPlace(const std::string& from, const std::string& to, std::time_t time,
                         bool setTime);

}  // namespace telvari
