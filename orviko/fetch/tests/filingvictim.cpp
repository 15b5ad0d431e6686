// filingvictim: one filing pass of the program's own filing over the image store of the
// current directory and the ORVIKO.INI of $PILVIKKO_WINDIR, as the copy of the program that
// keeps the store runs it. The test of nothing lost kills it at random points of the pass.
#include <QCoreApplication>

#include "orviko/fetch/filing.h"
#include "orviko/fetch/imagestore.h"
#include "orviko/model/processvalues.h"
#include "orviko/model/resstring.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const HINSTANCE library = LoadStringLibrary(kLocaleLetter);
  if (library <= HANDLE_ERROR_LIMIT) return 1;
  SetStringLibrary(library);
  {
    ImageStore store = ReadImageStore(nullptr);
    store.kept = true;
    ProcessArrivals(store);
  }
  SetStringLibrary(0);
  return 0;
}
