// cataloguevictim: the catalogue play (catalogueplay.h) run whole on the ORVIKO.INI of
// $PILVIKKO_WINDIR and the image directories of the current directory, as the program's save
// series dialog and its deletions would change them. The kill test kills it at random points.
#include <QCoreApplication>

#include "orviko/model/processvalues.h"
#include "orviko/model/resstring.h"
#include "orviko/model/tests/catalogueplay.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const HINSTANCE library = LoadStringLibrary(kLocaleLetter);
  if (library <= HANDLE_ERROR_LIMIT) return 1;
  SetStringLibrary(library);
  for (const cataloguetest::PlayStep& step : cataloguetest::Play()) cataloguetest::RunPlayStep(step);
  SetStringLibrary(0);
  return 0;
}
