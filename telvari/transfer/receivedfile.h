// The file being received. Its data is written to a private file in the working directory
// that takes a name only when its fate is known: complete, it goes into the download directory
// under the name the service gave; broken, it stays as "xfer.tmp" in the working directory. So
// a broken file never appears in the download directory, and nothing is written through a link
// that stands at "xfer.tmp".
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/files.h"

namespace telvari {

inline constexpr const char* kTemporaryFileName = "xfer.tmp";

class ReceivedFile {
 public:
  ReceivedFile() = default;
  ~ReceivedFile() { close(); }
  ReceivedFile(const ReceivedFile&) = delete;
  ReceivedFile& operator=(const ReceivedFile&) = delete;

  // Starts a new file; an old "xfer.tmp" goes, as truncating it would have emptied it. A link,
  // a directory or anything else but a regular file standing at "xfer.tmp" is left alone and
  // the file is not created (false).
  bool create();
  // False (errno says why) when the bytes did not all reach the file.
  bool write(std::string_view bytes);
  // The file is not complete: it stays as "xfer.tmp" in the working directory.
  void close();
  // The file has nowhere to go: nothing of it stays.
  void discard();
  // The file is complete: it takes `time` (when known) and `name` in `directory`, replacing a
  // file of that name. False when that fails; the file then stays as "xfer.tmp".
  bool moveInto(const std::string& directory, const std::string& name,
                std::optional<std::time_t> time);
  bool isOpen() const { return static_cast<bool>(file_); }
  // Some write did not reach the file (or it could not be created).
  bool failed() const { return failed_; }

 private:
  platform::NewFile file_;
  bool failed_{false};
};

// The part of a name from the service that names a file: what follows the last '\', '/' or
// ':'. Empty when nothing usable is left ("", ".", "..", control characters).
std::string PlainFileName(std::string_view name);

}  // namespace telvari
