#include "readers/bmppix/bmpreader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#ifdef __x86_64__
#include <immintrin.h>
#endif

#include "platform/core/messages.h"
#include "readers/common/filereader.h"
#include "readers/common/globalbuffer.h"
#include "readers/common/readerlog.h"
#include "readers/imagereader.h"

namespace bmppix {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr WORD kBmpSignature = 0x4D42;  // "BM"
constexpr DWORD kInfoHeaderSize = 40;
constexpr DWORD kMaxColours = packed_dib::kColourEntries;
// Rows are read in groups of about this many bytes.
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

#ifdef __x86_64__
// 32 packed bytes at a time: the unpacking works within each 16-byte half, so the halves are
// put in order afterwards. Returns how many bytes it spread.
[[gnu::target("avx2")]] std::size_t WidenNibblePairsAvx2(const BYTE* __restrict packed, BYTE* __restrict out,
                                                         std::size_t pairs) {
  const __m256i lowNibbles = _mm256_set1_epi8(0x0F);
  std::size_t i = 0;
  for (; i + 32 <= pairs; i += 32) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(packed + i));
    const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), lowNibbles);
    const __m256i low = _mm256_and_si256(bytes, lowNibbles);
    const __m256i first = _mm256_unpacklo_epi8(high, low);
    const __m256i second = _mm256_unpackhi_epi8(high, low);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i), _mm256_permute2x128_si256(first, second, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i + 32), _mm256_permute2x128_si256(first, second, 0x31));
  }
  return i;
}

// 64 at a time: the unpacking works within each 16-byte quarter, and one permutation of
// 8-byte pieces per half puts the quarters' results in order.
[[gnu::target("avx512bw")]] std::size_t WidenNibblePairsAvx512(const BYTE* __restrict packed, BYTE* __restrict out,
                                                               std::size_t pairs) {
  const __m512i lowNibbles = _mm512_set1_epi8(0x0F);
  const __m512i firstHalf = _mm512_set_epi64(11, 10, 3, 2, 9, 8, 1, 0);
  const __m512i secondHalf = _mm512_set_epi64(15, 14, 7, 6, 13, 12, 5, 4);
  std::size_t i = 0;
  for (; i + 64 <= pairs; i += 64) {
    const __m512i bytes = _mm512_loadu_si512(packed + i);
    const __m512i high = _mm512_and_si512(_mm512_srli_epi16(bytes, 4), lowNibbles);
    const __m512i low = _mm512_and_si512(bytes, lowNibbles);
    const __m512i first = _mm512_unpacklo_epi8(high, low);
    const __m512i second = _mm512_unpackhi_epi8(high, low);
    _mm512_storeu_si512(out + 2 * i, _mm512_permutex2var_epi64(first, firstHalf, second));
    _mm512_storeu_si512(out + 2 * i + 64, _mm512_permutex2var_epi64(first, secondHalf, second));
  }
  return i;
}

// The widest spreading the processor has: chosen once.
std::size_t WidenNibblePairsWide(const BYTE* packed, BYTE* out, std::size_t pairs) {
  static const auto widen = __builtin_cpu_supports("avx512bw") ? WidenNibblePairsAvx512
                            : __builtin_cpu_supports("avx2")   ? WidenNibblePairsAvx2
                                                               : nullptr;
  return widen ? widen(packed, out, pairs) : 0;
}
#endif

// Spreads a row of 4-bit pixels to one byte each, high nibble first.
void WidenNibbles(const BYTE* __restrict packed, BYTE* __restrict out, std::size_t width) {
  const std::size_t pairs = width / 2;
  std::size_t i = 0;
#ifdef __x86_64__
  i = WidenNibblePairsWide(packed, out, pairs);
#endif
#ifdef __SSE2__
  const __m128i lowNibbles = _mm_set1_epi8(0x0F);
  for (; i + 16 <= pairs; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(packed + i));
    const __m128i high = _mm_and_si128(_mm_srli_epi16(bytes, 4), lowNibbles);
    const __m128i low = _mm_and_si128(bytes, lowNibbles);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_unpacklo_epi8(high, low));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + 16), _mm_unpackhi_epi8(high, low));
  }
#endif
  for (; i < pairs; ++i) {
    out[2 * i] = static_cast<BYTE>(packed[i] >> 4);
    out[2 * i + 1] = static_cast<BYTE>(packed[i] & 0x0F);
  }
  if (width % 2 != 0) out[width - 1] = static_cast<BYTE>(packed[pairs] >> 4);
}

class BmpReader {
 public:
  explicit BmpReader(readers::FileReader& file) : file_(file) {}
  HGLOBAL Read();

 private:
  bool ReadHeaders();
  std::size_t RowsPerChunk() const { return std::max<std::size_t>(1, kReadChunkBytes / fileRow_); }
  bool ReadRows(BYTE* pixels, BYTE* readBuffer);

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

// The pixel data follow the colour table directly (bfOffBits is not looked at), bottom row
// first as the result wants them. 8-bit rows have the result's stride and are read in groups
// straight into place; 4-bit rows go through the read buffer and are spread into place. The
// padding of every row is cleared, whatever the file held there.
bool BmpReader::ReadRows(BYTE* pixels, BYTE* readBuffer) {
  const std::size_t rowsPerChunk = RowsPerChunk();
  for (std::size_t first = 0; first < height_; first += rowsPerChunk) {
    const std::size_t count = std::min(rowsPerChunk, height_ - first);
    BYTE* const chunk = pixels + first * stride_;
    const std::size_t wanted = std::min(count * fileRow_, pixelDataBytes_ - first * fileRow_);
    if (file_.Read(readBuffer ? readBuffer : chunk, wanted) != wanted) {
      Log("Unexpected end of file\n");
      return false;
    }
    for (std::size_t r = 0; r < count; ++r) {
      DispatchPendingMessages();
      BYTE* const row = chunk + r * stride_;
      if (readBuffer) WidenNibbles(readBuffer + r * fileRow_, row, width_);
      if (stride_ > width_) std::memset(row + width_, 0, stride_ - width_);
    }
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
  readers::GlobalBuffer readBuffer;
  if (info_.biBitCount == 4) {
    readBuffer = readers::GlobalBuffer(RowsPerChunk() * fileRow_, readers::GlobalBuffer::Fill::None);
    if (!readBuffer) {
      Log("Out of memory ...(read buffer)\n");
      return nullptr;
    }
  }
  // Every byte of the block is written below: header, whole colour table, rows and padding.
  readers::GlobalBuffer image(packed_dib::BlockSize(width_, height_), readers::GlobalBuffer::Fill::None);
  if (!image) {
    Log("Out of memory ...(bitmap data)\n");
    return nullptr;
  }
  if (!ReadRows(image.data() + packed_dib::kPixelOffset, readBuffer.data())) return nullptr;
  info_.biBitCount = 8;
  std::memcpy(image.data() + packed_dib::kHeaderOffset, &info_, sizeof info_);
  std::memcpy(image.data() + packed_dib::kColourTableOffset, colours_.data(), sizeof colours_);
  return image.Release();
}

}  // namespace

HGLOBAL ReadBmpFile(const char* path) {
  // Headers, colour table and the first rows come in one read, so a small file is read whole
  // by it (and then its end is known without asking); the rows are read in large pieces past it.
  std::array<BYTE, 32 * 1024> headBuffer;
  readers::FileReader file(headBuffer);
  if (!file.Open(path)) return nullptr;
  return BmpReader(file).Read();
}

}  // namespace bmppix
