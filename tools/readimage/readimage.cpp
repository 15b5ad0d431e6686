// readimage FILE [OUT]: loads the reader plug-in for FILE's extension from the program
// directory, as the main program does, reads FILE through its READIMAGEFILE and writes the
// whole PackedDib block to OUT, or to standard output. Exit status 0 with an image, 1 without.
// The reader's log ("GIFPIX.ERR" and so on) is in the current directory, as always.
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/globalmem.h"
#include "platform/core/modules.h"
#include "readers/imagereader.h"

namespace {

constexpr int kImage = 0;
constexpr int kNoImage = 1;

bool WriteBlock(HGLOBAL block, const char* outPath) {
  std::FILE* out = outPath ? std::fopen(outPath, "wb") : stdout;
  if (!out) return false;
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
  const DWORD size = GlobalSize(block);
  bool written = std::fwrite(bytes, 1, size, out) == size;
  GlobalUnlock(block);
  written = (outPath ? std::fclose(out) : std::fflush(out)) == 0 && written;
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: readimage FILE [OUT]\n");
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
