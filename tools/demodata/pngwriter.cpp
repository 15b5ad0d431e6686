/*
 * Encodes an indexed image as PNG in memory. Prepare lays out all rows and tables before libpng
 * starts, Write hands them over in the order the format needs, and AppendBytes collects the output
 * in a vector. An error inside libpng jumps back into EncodePng, which then returns no bytes.
 */
#include "tools/demodata/pngwriter.h"

#include <png.h>

#include <csetjmp>

namespace demodata {

namespace {

constexpr png_byte kOpaque = 255;
constexpr png_byte kTransparent = 0;

// libpng calls this for each piece of output; the pointer is the vector that EncodePng gave to
// png_set_write_fn.
void AppendBytes(png_structp png, png_bytep data, png_size_t count) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

// Palette rows are the indices themselves, a byte a pixel; truecolour takes four bytes. Indices
// are not checked against the palette, so they must lie within it.
std::vector<png_byte> Rows(const IndexedImage& image, PngKind kind, std::uint8_t transparentIndex) {
  if (kind == PngKind::Palette) return {image.pixels.begin(), image.pixels.end()};
  std::vector<png_byte> rows;
  rows.reserve(image.pixels.size() * 4);
  for (const std::uint8_t index : image.pixels) {
    const Rgb& c = image.palette[index];
    rows.insert(rows.end(), {c.red, c.green, c.blue, index == transparentIndex ? kTransparent : kOpaque});
  }
  return rows;
}

struct Encoding {
  std::vector<png_byte> rows;
  std::size_t rowBytes{0};
  std::vector<png_color> palette;
  std::vector<png_byte> alpha;  // tRNS of a palette picture
};

Encoding Prepare(const IndexedImage& image, PngKind kind, std::uint8_t transparentIndex) {
  Encoding e;
  e.rows = Rows(image, kind, transparentIndex);
  // A picture 320 pixels wide has rows of 320 bytes as a palette picture and 1280 in truecolour.
  e.rowBytes = (kind == PngKind::Palette ? 1 : 4) * static_cast<std::size_t>(image.width);
  if (kind == PngKind::Palette) {
    for (const Rgb& c : image.palette) e.palette.push_back({c.red, c.green, c.blue});
    // tRNS may be shorter than the palette, and entries past its end are opaque. For key 0 it is a
    // single zero byte.
    e.alpha.assign(static_cast<std::size_t>(transparentIndex) + 1, kOpaque);
    e.alpha[transparentIndex] = kTransparent;
  }
  return e;
}

// Runs where libpng may jump out on an error: nothing here needs destroying.
void Write(png_structp png, png_infop info, const IndexedImage& image, const Encoding& e) {
  // A filled palette is what marks a palette picture here; Prepare leaves it empty for truecolour.
  const bool palette = !e.palette.empty();
  png_set_IHDR(png, info, image.width, image.height, 8, palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (palette) {
    png_set_PLTE(png, info, e.palette.data(), static_cast<int>(e.palette.size()));
    png_set_tRNS(png, info, e.alpha.data(), static_cast<int>(e.alpha.size()), nullptr);
  }
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) png_write_row(png, e.rows.data() + static_cast<std::size_t>(y) * e.rowBytes);
  png_write_end(png, nullptr);
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const IndexedImage& image, PngKind kind, std::uint8_t transparentIndex) {
  const Encoding encoding = Prepare(image, kind, transparentIndex);
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // A libpng error after this point returns here with a nonzero value. `encoding` is complete by
  // then, so the jump skips none of its construction.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return {};
  }
  png_set_write_fn(png, &out, AppendBytes, nullptr);
  Write(png, info, image, encoding);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace demodata
