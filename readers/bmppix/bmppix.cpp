// BMPPIX, the reader plug-in for BMP files.
#include "readers/bmppix/bmpreader.h"
#include "readers/common/readerlog.h"
#include "readers/common/readerplugin.h"
#include "readers/imagereader.h"

// LIBMAIN empties the log that later reads append to, and READIMAGEFILE runs the BMP reader inside
// GuardedRead, returning the block it built.
PILVIKKO_MODULE_DESCRIPTION("BMP to DIB filter");

int WEP(int) { return 1; }

int LIBMAIN(HINSTANCE) {
  readers::TruncateLog(bmppix::kLogName);
  return 1;
}

HGLOBAL READIMAGEFILE(const char* path) {
  return readers::GuardedRead([path] { return bmppix::ReadBmpFile(path); });
}
