// The contract between the image reader plug-ins and the programs that load them.
//
// A reader plug-in is a module named after the image file's extension ("GIF" + "PIX.DLL",
// gifpix.so here) with three C entries: WEP, READIMAGEFILE and LIBMAIN. READIMAGEFILE returns
// the image as a PackedDib in a global memory block that the caller owns from then on, or 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/wintypes.h"

#pragma pack(push, 1)

struct BITMAPINFOHEADER {
  DWORD biSize{40};
  std::int32_t biWidth{0};
  std::int32_t biHeight{0};
  WORD biPlanes{1};
  WORD biBitCount{8};
  DWORD biCompression{0};
  DWORD biSizeImage{0};
  std::int32_t biXPelsPerMeter{0};
  std::int32_t biYPelsPerMeter{0};
  DWORD biClrUsed{0};
  DWORD biClrImportant{0};
};

struct RGBQUAD {
  BYTE rgbBlue{0};
  BYTE rgbGreen{0};
  BYTE rgbRed{0};
  BYTE rgbReserved{0};
};

#pragma pack(pop)

static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(RGBQUAD) == 4);

// PackedDib: the header, always 256 colour entries, then 8-bit rows bottom row first, each
// padded with zero bytes to a multiple of 4. Callers rely on the fixed pixel offset and on the
// spare colour entries (they append colours of their own behind the image's).
namespace packed_dib {

inline constexpr DWORD kHeaderOffset = 0;
inline constexpr DWORD kColourTableOffset = sizeof(BITMAPINFOHEADER);
inline constexpr DWORD kColourEntries = 256;
inline constexpr DWORD kPixelOffset = kColourTableOffset + kColourEntries * sizeof(RGBQUAD);
static_assert(kPixelOffset == 1064);

// Row widths and block sizes in 64 bits: a hostile header must not wrap them.
constexpr std::uint64_t Stride(std::uint64_t width) { return (width + 3) & ~std::uint64_t{3}; }
constexpr std::uint64_t BlockSize(std::uint64_t width, std::uint64_t height) {
  return kPixelOffset + Stride(width) * height;
}

}  // namespace packed_dib

// The extension rule of image files: the characters after the last dot among the last five
// characters of the file's name (the part after the last '/' or '\\'), in the name's own case;
// empty when there is no such dot. The reader module for a file is its extension followed by
// "PIX.DLL": "R5121430.GIF" gives "GIFPIX.DLL", a name without such a dot "PIX.DLL", which no
// reader has.
inline std::string ImageFileExtension(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\");
  const std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
  const std::string_view tail = name.substr(name.size() > 5 ? name.size() - 5 : 0);
  const auto dot = tail.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(tail.substr(dot + 1));
}
inline std::string ReaderModuleName(std::string_view path) {
  return ImageFileExtension(path) + "PIX.DLL";
}

// The entries every reader exports (C symbols, looked up by name).
using ReadImageFileProc = HGLOBAL (*)(const char* path);
inline constexpr const char* kReadImageFileEntry = "READIMAGEFILE";

// Exported from each plug-in; everything else in a plug-in stays hidden.
#define PILVIKKO_EXPORT __attribute__((visibility("default")))
extern "C" {
PILVIKKO_EXPORT HGLOBAL READIMAGEFILE(const char* path);
PILVIKKO_EXPORT int WEP(int exitType);  // does nothing, returns 1
PILVIKKO_EXPORT int LIBMAIN(HINSTANCE instance);  // empties the reader's log, returns 1
}
