/*
 * Empties, appends to and formats log text with plain descriptor calls; a log that cannot be
 * opened or written is passed over silently.
 */
#include "readers/common/readerlog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>

namespace readers {

void TruncateLog(const char* logName) {
  const int fd = open(logName, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd >= 0) close(fd);
}

void AppendLog(const char* logName, std::string_view text) {
  const int fd = open(logName, O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return;
  const char* next = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    // A write may take only part of the text, so the loop resumes at the first unwritten byte.
    const ssize_t written = write(fd, next, left);
    if (written <= 0) break;
    next += written;
    left -= static_cast<std::size_t>(written);
  }
  close(fd);
}

std::string FormatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // Measuring uses up the argument list, so it works on a copy and leaves args for the second
  // pass.
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  return text;
}

}  // namespace readers
