// readimage FILE [OUT]: loads the reader plug-in for FILE's extension from the program
// directory, as the main program does, reads FILE through its READIMAGEFILE and writes the
// whole PackedDib block to OUT, or to standard output. Exit status 0 with an image, 1 without.
// The reader's log ("GIFPIX.ERR" and so on) is in the current directory, as always.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/files.h"
#include "platform/core/globalmem.h"
#include "platform/core/modules.h"
#include "platform/core/programinfo.h"
#include "readers/imagereader.h"

namespace {

constexpr int kImage = 0;
constexpr int kNoImage = 1;

constexpr const char kCommandHelp[] = R"(Käyttö: readimage TIEDOSTO [KUVA]
        readimage --help | --version

Lukee kuvatiedoston sen päätteen mukaisella lukijamoduulilla (GIF: gifpix.so,
BMP: bmppix.so, JPG: jpgpix.so, PNG: pngpix.so) kuten Orviko ja kirjoittaa lukijan
palauttaman kuvalohkon (PackedDib: otsake, 256 väriä, 8-bittiset rivit alhaalta
ylös) tiedostoon KUVA tai vakiotulosteeseen. Lukijan loki (GIFPIX.ERR,
BMPPIX.ERR, JPG2BMP.ERR, PNGPIX.ERR) syntyy nykyiseen hakemistoon.

  --help     näyttää tämän ohjeen
  --version  näyttää ohjelman version

Paluuarvot:
  0    kuva luettiin ja kirjoitettiin
  1    kuvaa ei saatu, sitä ei voitu kirjoittaa, tai komentorivi oli
       virheellinen (myös tuntematon valitsin)
)";

constexpr platform::ProgramInfo kProgramInfo{"readimage", kCommandHelp, kNoImage};

// OUT takes the whole block or stays as it was; where OUT is a link, the file it leads to
// does. Not flushed to the disk: it is made again at will.
bool WriteOutputFile(const char* outPath, std::string_view bytes) {
  platform::NewFile out = platform::CreateFileAt(platform::FollowLinkAt(outPath));
  if (!out || !out.Write(bytes)) return false;
  out.DeferSync();
  return out.Commit();
}

bool WriteBlock(HGLOBAL block, const char* outPath) {
  const std::string_view bytes(static_cast<const char*>(GlobalLock(block)), GlobalSize(block));
  const bool written = outPath ? WriteOutputFile(outPath, bytes)
                               : std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
                                     std::fflush(stdout) == 0;
  GlobalUnlock(block);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (auto status = platform::AnswerProgramOptions({argv + 1, argv + argc}, kProgramInfo)) return *status;
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "Käyttö: readimage TIEDOSTO [KUVA]\n");
    return kNoImage;
  }
  const char* path = argv[1];
  const std::string moduleName = ReaderModuleName(std::filesystem::path(path).filename().string());
  const HINSTANCE module = LoadLibrary(moduleName.c_str());
  if (module <= HANDLE_ERROR_LIMIT) {
    std::fprintf(stderr, "readimage: no reader module %s (error %u)\n", moduleName.c_str(),
                 static_cast<unsigned>(module));
    return kNoImage;
  }
  const auto read = reinterpret_cast<ReadImageFileProc>(GetProcAddress(module, kReadImageFileEntry));
  if (!read) {
    std::fprintf(stderr, "readimage: %s has no %s\n", moduleName.c_str(), kReadImageFileEntry);
    return kNoImage;
  }
  const HGLOBAL image = read(path);
  if (!image) return kNoImage;
  const bool written = WriteBlock(image, argc == 3 ? argv[2] : nullptr);
  GlobalFree(image);
  if (!written) std::fprintf(stderr, "readimage: cannot write the image\n");
  return written ? kImage : kNoImage;
}
