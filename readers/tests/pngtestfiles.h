// PNG files for the reader tests, written and decoded with libpng itself: the test's own
// fixtures, and the reference picture a PNGPIX result is held against.
#pragma once

#include <png.h>

#include <csetjmp>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/wintypes.h"

namespace readertest {

struct PngFields {
  unsigned width{2};
  unsigned height{2};
  int colourType{PNG_COLOR_TYPE_RGB};
  int bitDepth{8};
  bool interlaced{false};
  std::vector<png_color> palette;  // palette pictures only
  std::vector<BYTE> paletteAlpha;  // tRNS of a palette picture
  std::optional<png_color_16> transparentColour;  // tRNS of a grey or truecolour picture
  std::vector<BYTE> rows;  // every row as libpng stores it, top row first, without filter bytes
};

// A PNG file in a string, written by libpng: `write` sets the header and writes the rows
// (nothing on libpng's error).
template <typename Write>
std::string WritePng(Write write) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t count) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), count);
      },
      nullptr);
  write(png, info);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

inline std::string MakePng(const PngFields& fields) {
  return WritePng([&](png_structp png, png_infop info) {
    png_set_IHDR(png, info, fields.width, fields.height, fields.bitDepth, fields.colourType,
                 fields.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!fields.palette.empty())
      png_set_PLTE(png, info, fields.palette.data(), static_cast<int>(fields.palette.size()));
    if (!fields.paletteAlpha.empty())
      png_set_tRNS(png, info, fields.paletteAlpha.data(), static_cast<int>(fields.paletteAlpha.size()), nullptr);
    if (fields.transparentColour) {
      png_color_16 colour = *fields.transparentColour;
      png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    png_write_info(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_bytep> rows;
    for (unsigned y = 0; y < fields.height; ++y)
      rows.push_back(const_cast<png_bytep>(fields.rows.data() + y * rowBytes));
    png_write_image(png, rows.data());
  });
}

// A picture as libpng decodes it: 8-bit red, green, blue and alpha, samples as stored (no gamma),
// 16-bit samples scaled to 8 bits.
struct RgbaPicture {
  unsigned width{0};
  unsigned height{0};
  int colourType{0};
  int bitDepth{0};
  std::vector<BYTE> pixels;  // rows top first, four bytes a pixel
  const BYTE* at(unsigned x, unsigned y) const { return pixels.data() + (std::size_t{y} * width + x) * 4; }
};

inline std::optional<RgbaPicture> DecodeRgba(const std::filesystem::path& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  RgbaPicture picture;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return std::nullopt;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  picture.width = png_get_image_width(png, info);
  picture.height = png_get_image_height(png, info);
  picture.colourType = png_get_color_type(png, info);
  picture.bitDepth = png_get_bit_depth(png, info);
  png_set_expand(png);
  png_set_gray_to_rgb(png);
  png_set_scale_16(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  picture.pixels.resize(std::size_t{picture.width} * picture.height * 4);
  for (unsigned y = 0; y < picture.height; ++y) rows.push_back(picture.pixels.data() + std::size_t{y} * picture.width * 4);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return picture;
}

}  // namespace readertest
