// The readers' log files ("GIFPIX.ERR", "BMPPIX.ERR", "JPG2BMP.ERR", "PNGPIX.ERR") in the current
// directory.
// A log is emptied when its module is loaded and collects the lines of every file read after
// that; a line is appended by opening for appending, writing and closing, so a log that was
// removed meanwhile simply stops collecting, and readers working on several files at once never
// write over each other's lines. Logging never affects a reader's result.
#pragma once

#include <string>
#include <string_view>

namespace readers {

void TruncateLog(const char* logName);
void AppendLog(const char* logName, std::string_view text);

// printf-style formatting into a string, for the fixed line formats of the logs.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace readers
