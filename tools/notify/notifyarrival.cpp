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
#include <string>
#include <vector>

#include "orviko/widgets/arrivalnotice.h"
#include "platform/core/programinfo.h"

namespace {

constexpr int kExitUsage = 2;

constexpr const char kCommandHelp[] = R"(Käyttö: notifyarrival NIMI...
        notifyarrival --help | --version

Kertoo jokaiselle käynnissä olevalle Orvikolle, että tiedosto NIMI on saapunut,
kuten arkistointi tekee tiedoston paikalleen siirrettyään: sarjan näyttävä
Orviko lataa sarjan uudelleen, ja tiedote (A- tai B-alkuinen tekstitiedosto)
avautuu. NIMI on pelkkä tiedostonimi, ei polku. Jokaisesta nimestä tulostetaan
ilmoituksen saaneiden ikkunoiden määrä.

  --help     näyttää tämän ohjeen
  --version  näyttää ohjelman version

Paluuarvot:
  0    jokainen ilmoitus meni ainakin yhdelle ikkunalle
  1    jokin ilmoitus ei mennyt yhdellekään ikkunalle
  2    virheellinen komentorivi tai tuntematon valitsin
)";

constexpr platform::ProgramInfo kProgramInfo{"notifyarrival", kCommandHelp, kExitUsage};

}  // namespace

int main(int argc, char** argv) {
  if (auto status = platform::AnswerProgramOptions({argv + 1, argv + argc}, kProgramInfo)) return *status;
  QCoreApplication application(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "Käyttö: notifyarrival NIMI...\n");
    return kExitUsage;
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strpbrk(argv[i], "/\\")) {
      std::fprintf(stderr, "notifyarrival: %s: tiedostonimi, ei polku\n", argv[i]);
      return kExitUsage;
    }
    const int windows = NotifyFileArrived(argv[i]);
    std::printf("%s: %d window%s\n", argv[i], windows, windows == 1 ? "" : "s");
    if (windows == 0) status = 1;
  }
  return status;
}
