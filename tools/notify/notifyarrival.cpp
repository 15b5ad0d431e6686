// notifyarrival NAME...
//
// Sends the notice of a newly arrived file (WM_USER + 2 with the file's name) to the main
// window of every running orviko, as filing does after it has put a file in place: the copy
// showing that product's series reloads it, and a bulletin (an A or B text file) pops up.
// Exit status 0 when every notice was taken by at least one window, 1 otherwise, 2 for a bad
// command line.
#include <QCoreApplication>

#include <cstdio>
#include <cstring>

#include "orviko/core/arrivalnotice.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: notifyarrival NAME...\n");
    return 2;
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strpbrk(argv[i], "/\\")) {
      std::fprintf(stderr, "notifyarrival: %s: a file name, not a path\n", argv[i]);
      return 2;
    }
    const int windows = NotifyFileArrived(argv[i]);
    std::printf("%s: %d window%s\n", argv[i], windows, windows == 1 ? "" : "s");
    if (windows == 0) status = 1;
  }
  return status;
}
