/*
 * Carries a received file from creation to its final name: create opens it, write fills it, and
 * close, discard or moveInto settles what becomes of it.
 */
#include "telvari/transfer/receivedfile.h"

#include <unistd.h>

namespace telvari {

bool ReceivedFile::create() {
  // A file still open is committed as "xfer.tmp" first; the unlink below removes it once the new
  // file exists.
  close();
  file_ = platform::CreateFileAt(kTemporaryFileName);
  failed_ = !file_;
  // What CreateFileAt accepts at the name is a regular file: the broken file of an earlier
  // transfer, which the new one replaces.
  if (file_) ::unlink(kTemporaryFileName);
  return !failed_;
}

bool ReceivedFile::write(std::string_view bytes) {
  const bool written = file_.Write(bytes);
  // Stays set until the next create, even if later writes succeed.
  if (!written) failed_ = true;
  return written;
}

void ReceivedFile::close() {
  if (file_) file_.Commit(platform::ExistingFile::Replace);
}

void ReceivedFile::discard() { file_.Discard(); }

bool ReceivedFile::moveInto(const std::string& directory, const std::string& name,
                             std::optional<std::time_t> time) {
  // The time is set before the file takes its final name.
  if (time && !file_.SetTimes(*time)) {
    close();
    return false;
  }
  if (file_.CommitAs(directory, name, platform::ExistingFile::Replace)) return true;
  close();
  return false;
}

std::string PlainFileName(std::string_view name) {
  // "C:\DATA\A.TXT" gives "A.TXT"; "DATA/" leaves nothing and is refused.
  const std::size_t separator = name.find_last_of("\\/:");
  const std::string_view plain = separator == std::string_view::npos ? name : name.substr(separator + 1);
  if (plain.empty() || plain == "." || plain == "..") return {};
  for (char c : plain)
    if (static_cast<unsigned char>(c) < 32 || c == 127) return {};
  return std::string(plain);
}

}  // namespace telvari
