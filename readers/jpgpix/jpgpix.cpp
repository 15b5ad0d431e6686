// JPGPIX, the reader plug-in for JPEG files.
#include "readers/common/readerlog.h"
#include "readers/common/readerplugin.h"
#include "readers/imagereader.h"
#include "readers/jpgpix/jpegreader.h"

PILVIKKO_MODULE_DESCRIPTION("JPEG to DIB filter");

int WEP(int) { return 1; }

int LIBMAIN(HINSTANCE) {
  // JPGCONV rewrites this same log on each run, so emptying it here matters until the first
  // conversion opens it.
  readers::TruncateLog(jpgpix::kLogName);
  return 1;
}

HGLOBAL READIMAGEFILE(const char* path) {
  return readers::GuardedRead([path] { return jpgpix::ReadJpegFile(path); });
}
