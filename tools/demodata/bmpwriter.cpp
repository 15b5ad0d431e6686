/*
 * Serialises an indexed picture into one byte vector, front to back: two headers, the palette,
 * then the pixel rows. Sizes and offsets are computed before anything is written, because the file
 * header already states them.
 */
#include "tools/demodata/bmpwriter.h"

namespace demodata {

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kPixelsPerMetre = 2835;  // 72 dots per inch

using Bytes = std::vector<std::uint8_t>;

void putWord(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// Low word first: 0x00000436 comes out as 36 04 00 00.
void putDword(Bytes& out, std::uint32_t value) {
  putWord(out, value & 0xFFFF);
  putWord(out, value >> 16);
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const IndexedImage& image) {
  // Rounds the width up to a multiple of 4: width 5 gives (5 + 3) & ~3 = 8, so 3 zero bytes end
  // each row.
  const std::uint32_t stride = (static_cast<std::uint32_t>(image.width) + 3) & ~3u;
  const std::uint32_t colours = static_cast<std::uint32_t>(image.palette.size());
  // With 256 colours the pixels start at 14 + 40 + 1024 = 1078.
  const std::uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + colours * 4;
  const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(image.height);

  Bytes out;
  out.reserve(pixelOffset + imageSize);
  out.push_back('B');
  out.push_back('M');
  putDword(out, pixelOffset + imageSize);
  putDword(out, 0);  // reserved
  putDword(out, pixelOffset);

  putDword(out, kInfoHeaderSize);
  putDword(out, static_cast<std::uint32_t>(image.width));
  putDword(out, static_cast<std::uint32_t>(image.height));  // positive: bottom row first
  putWord(out, 1);                                          // planes
  putWord(out, 8);                                          // bits per pixel
  putDword(out, 0);                                         // no compression
  putDword(out, imageSize);
  putDword(out, kPixelsPerMetre);
  putDword(out, kPixelsPerMetre);
  putDword(out, colours);
  putDword(out, colours);

  for (const Rgb& colour : image.palette) out.insert(out.end(), {colour.blue, colour.green, colour.red, 0});
  // The pixels must hold width * height indices, top row first; going from the last row up matches
  // the positive height in the header.
  for (int y = image.height - 1; y >= 0; --y) {
    const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
    out.insert(out.end(), row, row + image.width);
    out.insert(out.end(), stride - static_cast<std::uint32_t>(image.width), 0);
  }
  return out;
}

}  // namespace demodata
