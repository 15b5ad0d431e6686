// 8-bit BMP files written in the tests, which the real BMP reader plug-in turns into
// PackedDibs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "readers/imagereader.h"
#include "testsupport/workspace.h"

namespace testbmp {

using PixelFunction = std::function<BYTE(int x, int y)>;  // y counted from the top

inline RGBQUAD Colour(BYTE red, BYTE green, BYTE blue) { return RGBQUAD{blue, green, red, 0}; }

// The bytes of an uncompressed 8-bit BMP file.
inline std::string BmpFile(int width, int height, const std::vector<RGBQUAD>& colours,
                           const PixelFunction& pixel) {
  const int stride = (width + 3) & ~3;
  const std::uint32_t pixelOffset = 14 + 40 + 4 * static_cast<std::uint32_t>(colours.size());
  std::string file;
  auto put32 = [&](std::uint32_t v) { file.append(reinterpret_cast<const char*>(&v), 4); };
  file += "BM";
  put32(pixelOffset + static_cast<std::uint32_t>(stride * height));
  put32(0);
  put32(pixelOffset);
  BITMAPINFOHEADER header;
  header.biWidth = width;
  header.biHeight = height;
  header.biClrUsed = static_cast<DWORD>(colours.size());
  file.append(reinterpret_cast<const char*>(&header), sizeof header);
  file.append(reinterpret_cast<const char*>(colours.data()), colours.size() * sizeof(RGBQUAD));
  for (int row = height - 1; row >= 0; --row) {
    std::string line(static_cast<std::size_t>(stride), '\0');
    for (int x = 0; x < width; ++x)
      line[static_cast<std::size_t>(x)] = static_cast<char>(pixel(x, row));
    file += line;
  }
  return file;
}

inline void WriteBmp(const std::filesystem::path& path, int width, int height,
                     const std::vector<RGBQUAD>& colours, const PixelFunction& pixel) {
  std::filesystem::create_directories(path.parent_path());
  testsupport::writeFile(path, BmpFile(width, height, colours, pixel));
}

// `count` distinct grey-blue colours, none of them black or white.
inline std::vector<RGBQUAD> DistinctColours(int count) {
  std::vector<RGBQUAD> colours;
  for (int i = 0; i < count; ++i)
    colours.push_back(Colour(static_cast<BYTE>(1 + i % 250), static_cast<BYTE>(i / 250 + 3), 7));
  return colours;
}

}  // namespace testbmp
