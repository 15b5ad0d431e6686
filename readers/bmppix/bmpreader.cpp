#include "bmpreader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "filereader.h"
#include "globalbuffer.h"
#include "imagereader.h"
#include "messages.h"
#include "readerlog.h"

namespace bmppix {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr WORD kBmpSignature = 0x4D42;  // "BM"
constexpr DWORD kInfoHeaderSize = 40;
constexpr DWORD kMaxColours = packed_dib::kColourEntries;
// Rows are read in groups of about this many bytes, straight into the result block.
constexpr std::uint64_t kReadChunkBytes = 256 * 1024;

void Log(const char* line) { readers::AppendLog(kLogName, line); }

// Besides what the format's variants rule out, a file must describe rows the result can hold:
// a positive size (top-down files, with negative heights, are refused) and at most 256 colours.
bool IsSupported(const BITMAPINFOHEADER& info) {
  return info.biSize == kInfoHeaderSize && (info.biBitCount == 4 || info.biBitCount == 8) &&
         info.biCompression == 0 && info.biWidth > 0 && info.biHeight > 0 &&
         info.biClrUsed <= kMaxColours;
}

std::uint64_t RowBits(const BITMAPINFOHEADER& info) {
  return static_cast<std::uint64_t>(info.biBitCount) * static_cast<std::uint64_t>(info.biWidth);
}

// Spreads a row of 4-bit pixels to one byte each, high nibble first. From the last pixel to the
// first, so that no packed byte is overwritten before it is used (`packed` may be `out`).
void WidenNibbles(const BYTE* packed, BYTE* out, std::size_t width) {
  for (std::size_t j = width; j-- > 0;) {
    const BYTE pair = packed[j / 2];
    out[j] = (j % 2 == 0) ? static_cast<BYTE>(pair >> 4) : static_cast<BYTE>(pair & 0x0F);
  }
}

class BmpReader {
 public:
  explicit BmpReader(readers::FileReader& file) : file_(file) {}
  HGLOBAL Read();

 private:
  bool ReadHeaders();
  bool ReadRows(BYTE* pixels);
  void ArrangeRows(BYTE* first, std::size_t count);

  readers::FileReader& file_;
  BITMAPINFOHEADER info_{};
  std::array<RGBQUAD, kMaxColours> colours_{};
  std::size_t width_{0};
  std::size_t height_{0};
  std::size_t stride_{0};
  std::size_t fileRow_{0};
  // The file must hold every pixel; only the last row's padding may be missing.
  std::size_t pixelDataBytes_{0};
};

bool BmpReader::ReadHeaders() {
  BYTE fileHeader[kFileHeaderSize];
  // A header cut short counts as one that cannot be read, at each of the three steps.
  if (file_.Read(fileHeader, sizeof fileHeader) != sizeof fileHeader) {
    Log("Invalid BITMAPFILE header\n");
    return false;
  }
  if ((fileHeader[0] | fileHeader[1] << 8) != kBmpSignature) return false;
  if (file_.Read(&info_, sizeof info_) != sizeof info_) {
    Log("Can't read BITMAP header\n");
    return false;
  }
  if (info_.biClrUsed == 0 && (info_.biBitCount == 4 || info_.biBitCount == 8))
    info_.biClrUsed = DWORD{1} << info_.biBitCount;
  if (!IsSupported(info_)) {
    Log("Unsupported bitmap type ... sorry\n");
    return false;
  }
  const std::size_t paletteBytes = info_.biClrUsed * sizeof(RGBQUAD);
  if (file_.Read(colours_.data(), paletteBytes) != paletteBytes) {
    Log("Can't read bitmap palette\n");
    return false;
  }
  width_ = static_cast<std::size_t>(info_.biWidth);
  height_ = static_cast<std::size_t>(info_.biHeight);
  stride_ = static_cast<std::size_t>(packed_dib::Stride(width_));
  fileRow_ = static_cast<std::size_t>((RowBits(info_) + 31) / 32 * 4);
  const auto lastRowPixels = static_cast<std::size_t>((RowBits(info_) + 7) / 8);
  pixelDataBytes_ = (height_ - 1) * fileRow_ + lastRowPixels;
  return true;
}

// Moves the rows of one group, read packed at `first`, into their places (stride apart), spreads
// 4-bit pixels and clears the padding, whatever the file held there. Last row first, so that
// no row is overwritten before it is moved.
void BmpReader::ArrangeRows(BYTE* first, std::size_t count) {
  for (std::size_t r = count; r-- > 0;) {
    DispatchPendingMessages();
    BYTE* row = first + r * stride_;
    const BYTE* fileRow = first + r * fileRow_;
    if (info_.biBitCount == 4) {
      WidenNibbles(fileRow, row, width_);
    } else if (fileRow != row) {
      std::memmove(row, fileRow, width_);
    }
    std::memset(row + width_, 0, stride_ - width_);
  }
}

// The pixel data follow the colour table directly (bfOffBits is not looked at), bottom row
// first as the result wants them. A file that ends before its last pixel gives no image, so a
// small file cannot claim a huge picture.
bool BmpReader::ReadRows(BYTE* pixels) {
  const std::size_t rowsPerChunk = std::max<std::size_t>(1, kReadChunkBytes / stride_);
  for (std::size_t first = 0; first < height_; first += rowsPerChunk) {
    const std::size_t count = std::min(rowsPerChunk, height_ - first);
    BYTE* chunk = pixels + first * stride_;
    const std::size_t wanted = std::min(count * fileRow_, pixelDataBytes_ - first * fileRow_);
    if (file_.Read(chunk, wanted) != wanted) {
      Log("Unexpected end of file\n");
      return false;
    }
    ArrangeRows(chunk, count);
  }
  return true;
}

HGLOBAL BmpReader::Read() {
  if (!ReadHeaders()) return nullptr;
  // A file too short for its rows fails before the block is allocated.
  const std::optional<std::uint64_t> left = file_.BytesLeft();
  if (left && *left < pixelDataBytes_) {
    Log("Unexpected end of file\n");
    return nullptr;
  }
  readers::GlobalBuffer image(packed_dib::BlockSize(width_, height_));
  if (!image) {
    Log("Out of memory ...(bitmap data)\n");
    return nullptr;
  }
  if (!ReadRows(image.data() + packed_dib::kPixelOffset)) return nullptr;
  info_.biBitCount = 8;
  std::memcpy(image.data() + packed_dib::kHeaderOffset, &info_, sizeof info_);
  std::memcpy(image.data() + packed_dib::kColourTableOffset, colours_.data(), sizeof colours_);
  return image.Release();
}

}  // namespace

HGLOBAL ReadBmpFile(const char* path) {
  readers::FileReader file;
  if (!file.Open(path)) return nullptr;
  return BmpReader(file).Read();
}

}  // namespace bmppix
