// Small pictures built in the tests: PackedDibs in memory for the merges and the zoom buffer,
// beside the BMP files of the core tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "orviko/frames/dibview.h"
#include "orviko/model/tests/bmpfixture.h"

namespace framestest {

using testbmp::PixelFunction;

// A PackedDib in memory with `colours` and each pixel from `pixel`.
class TestDib {
 public:
  TestDib(int width, int height, const std::vector<RGBQUAD>& colours, const PixelFunction& pixel)
      : bytes_(packed_dib::BlockSize(width, height)) {
    BITMAPINFOHEADER header;
    header.biWidth = width;
    header.biHeight = height;
    header.biClrUsed = static_cast<DWORD>(colours.size());
    header.biClrImportant = header.biClrUsed;
    std::memcpy(bytes_.data(), &header, sizeof header);
    std::memcpy(bytes_.data() + packed_dib::kColourTableOffset, colours.data(),
                colours.size() * sizeof(RGBQUAD));
    const DibView view = View();
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) view.Row(y)[x] = pixel(x, y);
  }

  DibView View() { return DibView::Of(bytes_.data(), bytes_.size()); }
  BYTE At(int x, int y) { return View().Row(y)[x]; }

 private:
  std::vector<BYTE> bytes_;
};

using testbmp::BmpFile;
using testbmp::Colour;
using testbmp::DistinctColours;
using testbmp::WriteBmp;

}  // namespace framestest
