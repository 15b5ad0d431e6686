// GIFPIX, the reader plug-in for GIF files.
#include "readers/common/readerlog.h"
#include "readers/common/readerplugin.h"
#include "readers/gifpix/gifdecoder.h"
#include "readers/imagereader.h"

// Library entry points that hand a path to the GIF decoder through the shared read guard.
PILVIKKO_MODULE_DESCRIPTION("GIF to DIB filter");

int WEP(int) { return 1; }

int LIBMAIN(HINSTANCE) {
  // Runs when the library loads; READIMAGEFILE itself does not empty the log between files.
  readers::TruncateLog(gifpix::kLogName);
  return 1;
}

HGLOBAL READIMAGEFILE(const char* path) {
  return readers::GuardedRead([path] { return gifpix::ReadGifFile(path); });
}
