#include "paksari/consolesurface.h"

#include <cstdio>
#include <cstring>

namespace paksari {

void ConsoleSurface::showMessage(const char* text, const char* caption) {
  // "Usage:" already ends like a label; the other captions name the program.
  const std::size_t length = std::strlen(caption);
  const char* separator = length > 0 && caption[length - 1] == ':' ? " " : ": ";
  std::fprintf(stderr, "%s%s%s\n", caption, separator, text);
}

void ConsoleSurface::addListLine(const std::string& line) { WriteListLine(line); }

void WriteListLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace paksari
