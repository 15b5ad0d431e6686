// PNGPIX, the reader plug-in for PNG files.
#include "readers/common/readerlog.h"
#include "readers/common/readerplugin.h"
#include "readers/imagereader.h"
#include "readers/pngpix/pngreader.h"

PILVIKKO_MODULE_DESCRIPTION("PNG to DIB filter");

int WEP(int) { return 1; }

// The log is truncated here and not in READIMAGEFILE: ReadPngFile appends to it, so lines from
// several reads gather in one log.
int LIBMAIN(HINSTANCE) {
  readers::TruncateLog(pngpix::kLogName);
  return 1;
}

HGLOBAL READIMAGEFILE(const char* path) {
  return readers::GuardedRead([path] { return pngpix::ReadPngFile(path); });
}
