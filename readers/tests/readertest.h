// Helpers of the reader tests: a reader plug-in loaded by name as the main program loads it,
// the PackedDib it returns, and image files built byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/globalmem.h"
#include "platform/core/modules.h"
#include "readers/imagereader.h"
#include "testsupport/workspace.h"

namespace readertest {

inline std::filesystem::path CorpusDir() {
  return std::filesystem::path(PILVIKKO_TEST_SOURCE_DIR) / "corpus";
}

// A returned PackedDib, copied out of its block (which is freed).
class Dib {
 public:
  explicit Dib(std::string bytes) : bytes_(std::move(bytes)) {}
  const std::string& bytes() const { return bytes_; }
  BITMAPINFOHEADER header() const {
    BITMAPINFOHEADER h;
    std::memcpy(&h, bytes_.data(), sizeof h);
    return h;
  }
  RGBQUAD colour(int index) const {
    RGBQUAD c;
    std::memcpy(&c, bytes_.data() + packed_dib::kColourTableOffset + 4 * index, sizeof c);
    return c;
  }
  std::size_t stride() const { return packed_dib::Stride(header().biWidth); }
  // Pixel at column x of row y counted from the top of the picture.
  BYTE pixel(int x, int y) const {
    const auto row = static_cast<std::size_t>(header().biHeight - 1 - y);
    return static_cast<BYTE>(bytes_[packed_dib::kPixelOffset + row * stride() + x]);
  }
  // The pixel bytes of that row, padding included.
  std::string row(int y) const {
    const auto index = static_cast<std::size_t>(header().biHeight - 1 - y);
    return bytes_.substr(packed_dib::kPixelOffset + index * stride(), stride());
  }

 private:
  std::string bytes_;
};

inline bool SameColour(const RGBQUAD& c, BYTE red, BYTE green, BYTE blue) {
  return c.rgbRed == red && c.rgbGreen == green && c.rgbBlue == blue && c.rgbReserved == 0;
}

// A reader plug-in loaded for one test in the test's own working directory (so LIBMAIN
// empties the log there) and freed at its end.
class LoadedReader {
 public:
  explicit LoadedReader(const char* moduleName) : module_(LoadLibrary(moduleName)) {
    if (module_ > HANDLE_ERROR_LIMIT)
      read_ = reinterpret_cast<ReadImageFileProc>(GetProcAddress(module_, kReadImageFileEntry));
  }
  ~LoadedReader() {
    if (module_ > HANDLE_ERROR_LIMIT) FreeLibrary(module_);
  }
  LoadedReader(const LoadedReader&) = delete;
  LoadedReader& operator=(const LoadedReader&) = delete;

  bool loaded() const { return read_ != nullptr; }
  std::optional<Dib> Read(const std::filesystem::path& path) const {
    HGLOBAL block = read_(path.c_str());
    if (!block) return std::nullopt;
    std::string bytes(GlobalSize(block), '\0');
    std::memcpy(bytes.data(), GlobalLock(block), bytes.size());
    GlobalUnlock(block);
    GlobalFree(block);
    return Dib(std::move(bytes));
  }

 private:
  HINSTANCE module_;
  ReadImageFileProc read_{nullptr};
};

inline void AppendLe16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}
inline void AppendLe32(std::string& out, std::uint32_t value) {
  AppendLe16(out, value & 0xFFFF);
  AppendLe16(out, value >> 16);
}

struct Rgb {
  BYTE red{0}, green{0}, blue{0};
};

// GIF files written block by block. Image data is LZW-coded without compression: every pixel
// is a literal code and a clear code comes before the code table would grow a bit.
class GifBuilder {
 public:
  explicit GifBuilder(const char* version = "89a") { bytes_ = std::string("GIF") + version; }

  GifBuilder& Screen(unsigned width, unsigned height, const std::vector<Rgb>& globalTable,
                     BYTE aspect = 0, int sizeBits = -1) {
    const int bits = sizeBits >= 0 ? sizeBits : TableBits(globalTable.size());
    AppendLe16(bytes_, width);
    AppendLe16(bytes_, height);
    bytes_ += static_cast<char>((globalTable.empty() ? 0 : 0x80) | bits);
    bytes_ += '\0';
    bytes_ += static_cast<char>(aspect);
    AppendTable(globalTable, bits);
    return *this;
  }
  GifBuilder& GraphicControl(int transparentIndex) {
    bytes_ += "\x21\xF9\x04";
    bytes_ += static_cast<char>(transparentIndex >= 0 ? 1 : 0);
    bytes_ += std::string("\0\0", 2);
    bytes_ += static_cast<char>(transparentIndex >= 0 ? transparentIndex : 0);
    bytes_ += '\0';
    return *this;
  }
  GifBuilder& Extension(BYTE label, const std::vector<std::string>& subBlocks) {
    bytes_ += '!';
    bytes_ += static_cast<char>(label);
    for (const auto& block : subBlocks) {
      bytes_ += static_cast<char>(block.size());
      bytes_ += block;
    }
    bytes_ += '\0';
    return *this;
  }
  // `pixels` holds the rows in picture order; interlaced images are stored in pass order.
  GifBuilder& Image(unsigned width, unsigned height, const std::vector<BYTE>& pixels,
                    bool interlaced = false, const std::vector<Rgb>& localTable = {},
                    int minimumCodeSize = 4) {
    bytes_ += ',';
    AppendLe16(bytes_, 0);
    AppendLe16(bytes_, 0);
    AppendLe16(bytes_, width);
    AppendLe16(bytes_, height);
    const int bits = TableBits(localTable.size());
    bytes_ += static_cast<char>((localTable.empty() ? 0 : 0x80 | bits) | (interlaced ? 0x40 : 0));
    AppendTable(localTable, bits);
    bytes_ += static_cast<char>(minimumCodeSize);
    AppendSubBlocks(Encode(StorageOrder(width, height, pixels, interlaced), minimumCodeSize));
    return *this;
  }
  GifBuilder& Raw(const std::string& bytes) {
    bytes_ += bytes;
    return *this;
  }
  GifBuilder& Trailer() { return Raw(";"); }
  const std::string& bytes() const { return bytes_; }

  static std::vector<BYTE> StorageOrder(unsigned width, unsigned height,
                                        const std::vector<BYTE>& pixels, bool interlaced) {
    if (!interlaced) return pixels;
    std::vector<BYTE> stored;
    for (auto [first, step] : {std::pair{0u, 8u}, {4u, 8u}, {2u, 4u}, {1u, 2u}})
      for (unsigned y = first; y < height; y += step)
        stored.insert(stored.end(), pixels.begin() + y * width, pixels.begin() + (y + 1) * width);
    return stored;
  }
  // LZW data of literal codes only, ending in the end code.
  static std::string Encode(const std::vector<BYTE>& pixels, int minimumCodeSize) {
    const unsigned clear = 1u << minimumCodeSize;
    const int codeSize = minimumCodeSize + 1;
    // After a clear code the first code adds no table entry and each later one adds one; the
    // code size grows when the next free code reaches twice the clear code.
    const unsigned codesPerClear = clear - 2;
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    auto put = [&](unsigned code) {
      bits |= code << count;
      count += codeSize;
      while (count >= 8) {
        out += static_cast<char>(bits & 0xFF);
        bits >>= 8;
        count -= 8;
      }
    };
    unsigned sinceClear = codesPerClear;
    for (BYTE pixel : pixels) {
      if (sinceClear == codesPerClear) {
        put(clear);
        sinceClear = 0;
      }
      put(pixel);
      ++sinceClear;
    }
    put(clear + 1);
    if (count > 0) out += static_cast<char>(bits & 0xFF);
    return out;
  }
  void AppendSubBlocks(const std::string& data) {
    for (std::size_t at = 0; at < data.size(); at += 255) {
      const std::string block = data.substr(at, 255);
      bytes_ += static_cast<char>(block.size());
      bytes_ += block;
    }
    bytes_ += '\0';
  }

 private:
  static int TableBits(std::size_t entries) {
    int bits = 0;
    while ((2u << bits) < entries) ++bits;
    return bits;
  }
  void AppendTable(const std::vector<Rgb>& table, int bits) {
    if (table.empty()) return;
    for (std::size_t i = 0; i < (2u << bits); ++i) {
      const Rgb c = i < table.size() ? table[i] : Rgb{};
      bytes_ += static_cast<char>(c.red);
      bytes_ += static_cast<char>(c.green);
      bytes_ += static_cast<char>(c.blue);
    }
  }

  std::string bytes_;
};

// An uncompressed BMP file; pixel(x, y) gives the index at column x of file row y (bottom first).
struct BmpFields {
  int bitCount{8};
  std::int32_t width{4};
  std::int32_t height{2};
  std::uint32_t clrUsed{2};  // written as it stands
  unsigned paletteEntries{2};
  std::uint32_t compression{0};
  std::uint32_t infoSize{40};
  std::uint32_t clrImportant{0};
  std::string gap;  // bytes between the colour table and the pixels
  BYTE (*pixel)(int x, int y){[](int x, int y) { return static_cast<BYTE>((x + y) % 2); }};
};

inline std::string MakeBmp(const BmpFields& fields) {
  std::string info;
  AppendLe32(info, fields.infoSize);
  AppendLe32(info, static_cast<std::uint32_t>(fields.width));
  AppendLe32(info, static_cast<std::uint32_t>(fields.height));
  AppendLe16(info, 1);
  AppendLe16(info, static_cast<unsigned>(fields.bitCount));
  AppendLe32(info, fields.compression);
  AppendLe32(info, 0);
  AppendLe32(info, 2835);
  AppendLe32(info, 2835);
  AppendLe32(info, fields.clrUsed);
  AppendLe32(info, fields.clrImportant);
  for (unsigned i = 0; i < fields.paletteEntries; ++i) AppendLe32(info, 0x00102030u * (i + 1) & 0x00FFFFFF);
  info += fields.gap;
  const std::size_t rowBytes = (static_cast<std::size_t>(fields.bitCount) * fields.width + 31) / 32 * 4;
  for (int y = 0; y < std::abs(fields.height); ++y) {
    std::string row(rowBytes, '\xEE');  // padding that must not reach the result
    for (int x = 0; x < fields.width; ++x) {
      const BYTE value = fields.pixel(x, y);
      if (fields.bitCount == 8) {
        row[x] = static_cast<char>(value);
      } else {
        char& pair = row[x / 2];
        if (x % 2 == 0) pair = static_cast<char>((value << 4) | (pair & 0x0F));
        else pair = static_cast<char>((pair & 0xF0) | value);
      }
    }
    info += row;
  }
  std::string file = "BM";
  AppendLe32(file, static_cast<std::uint32_t>(14 + info.size()));
  AppendLe32(file, 0);
  AppendLe32(file, 14 + 40 + 4 * fields.paletteEntries);
  return file + info;
}

inline std::string ReadText(const std::filesystem::path& path) { return testsupport::readFile(path); }

}  // namespace readertest
