/*
 * Appends time-stamped lines to a log file and prints them as well. The file is trimmed when the
 * object is made and again when it is destroyed, so it may pass its bound in between.
 */
#include "verkkohaku/runlog.h"

#include <cstdio>
#include <ctime>

#include "platform/core/files.h"
#include "platform/core/textcodec.h"

namespace verkkohaku {

RunLog::RunLog(std::string path, std::size_t bound) : path_(std::move(path)), bound_(bound) { trim(); }

RunLog::~RunLog() { trim(); }

void RunLog::Line(char letter, std::string_view text) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  std::string line = stamp;
  line += letter ? std::string(" ") + letter + " " : std::string("   ");
  line += platform::VisibleText(text);
  line += '\n';
  std::fputs(line.c_str() + 11, stdout);  // without the date
  std::fflush(stdout);
  // The file is opened anew for each line; if that fails, the line has still gone to standard
  // output.
  if (platform::FileDescriptor log = platform::OpenAppendFile(path_, 0644)) platform::WriteAll(log.get(), line);
}

// Keeps the newest lines, three quarters of the bound, so that a trim is not needed at every run.
void RunLog::trim() const {
  std::string bytes;
  if (!platform::ReadFileContents(path_, bytes) || bytes.size() <= bound_) return;
  std::size_t from = bytes.size() - bound_ * 3 / 4;
  // Moving on to the next newline makes the kept part start with a whole line.
  from = bytes.find('\n', from);
  platform::ReplaceFileAtomically(path_, from == std::string::npos ? std::string_view() : std::string_view(bytes).substr(from + 1));
}

}  // namespace verkkohaku
