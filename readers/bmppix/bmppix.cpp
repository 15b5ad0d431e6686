// BMPPIX, the reader plug-in for BMP files.
#include "bmpreader.h"
#include "imagereader.h"
#include "readerlog.h"
#include "readerplugin.h"

PILVIKKO_MODULE_DESCRIPTION("BMP to DIB filter");

int WEP(int) { return 1; }

int LIBMAIN(HINSTANCE) {
  readers::TruncateLog(bmppix::kLogName);
  return 1;
}

HGLOBAL READIMAGEFILE(const char* path) {
  return readers::GuardedRead([path] { return bmppix::ReadBmpFile(path); });
}
