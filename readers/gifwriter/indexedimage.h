// A picture of palette indices, top row first, with its colour table: what the GIF writer
// encodes (and what the demo generator's BMP and PNG writers take too).
#pragma once

#include <cstdint>
#include <vector>

namespace gifwriter {

struct Rgb {
  std::uint8_t red{0};
  std::uint8_t green{0};
  std::uint8_t blue{0};

  bool operator==(const Rgb&) const = default;
};

struct IndexedImage {
  int width{0};
  int height{0};
  std::vector<Rgb> palette;           // at most 256 entries
  std::vector<std::uint8_t> pixels;   // width * height indices, top row first

  IndexedImage() = default;
  IndexedImage(int w, int h, std::vector<Rgb> colours, std::uint8_t fill = 0)
      : width(w), height(h), palette(std::move(colours)),
        pixels(static_cast<std::size_t>(w) * h, fill) {}

  std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

}  // namespace gifwriter
