#include "tools/demodata/gifwriter.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace demodata {

namespace {

constexpr int kMaxCodeBits = 12;
constexpr int kMaxCode = (1 << kMaxCodeBits) - 1;  // 4095: the table is full, start again
constexpr std::size_t kMaxSubBlock = 255;
constexpr std::uint8_t kImageSeparator = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;
constexpr std::uint8_t kGlobalTableFlag = 0x80;

using Bytes = std::vector<std::uint8_t>;

void putWord(Bytes& out, int value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// The smallest n (at least 1) with 2^n colours holding the palette.
int tableBits(std::size_t colours) {
  int bits = 1;
  while ((std::size_t{1} << bits) < colours) ++bits;
  return bits;
}

void writeHeader(Bytes& out) {
  for (char c : std::string_view("GIF89a")) out.push_back(static_cast<std::uint8_t>(c));
}

void writeScreenDescriptor(Bytes& out, const IndexedImage& image, int bits) {
  putWord(out, image.width);
  putWord(out, image.height);
  // Global table present; colour resolution and table size both `bits`.
  out.push_back(static_cast<std::uint8_t>(kGlobalTableFlag | ((bits - 1) << 4) | (bits - 1)));
  out.push_back(0);  // background colour index
  out.push_back(0);  // no pixel aspect ratio
}

void writeColourTable(Bytes& out, const IndexedImage& image, int bits) {
  const std::size_t entries = std::size_t{1} << bits;
  for (std::size_t i = 0; i < entries; ++i) {
    const Rgb colour = i < image.palette.size() ? image.palette[i] : Rgb{};
    out.insert(out.end(), {colour.red, colour.green, colour.blue});
  }
}

void writeImageDescriptor(Bytes& out, const IndexedImage& image) {
  out.push_back(kImageSeparator);
  putWord(out, 0);
  putWord(out, 0);
  putWord(out, image.width);
  putWord(out, image.height);
  out.push_back(0);  // no local table, not interlaced
}

// Packs variable-width codes least significant bit first into 255-byte sub-blocks.
class CodeWriter {
 public:
  explicit CodeWriter(Bytes& out) : out_(out) {}

  void put(int code, int width) {
    accumulator_ |= static_cast<std::uint32_t>(code) << bitCount_;
    bitCount_ += width;
    while (bitCount_ >= 8) {
      pushByte(static_cast<std::uint8_t>(accumulator_ & 0xFF));
      accumulator_ >>= 8;
      bitCount_ -= 8;
    }
  }

  void finish() {
    if (bitCount_ > 0) pushByte(static_cast<std::uint8_t>(accumulator_ & 0xFF));
    flushBlock();
    out_.push_back(0);  // block terminator
  }

 private:
  void pushByte(std::uint8_t byte) {
    block_.push_back(byte);
    if (block_.size() == kMaxSubBlock) flushBlock();
  }

  void flushBlock() {
    if (block_.empty()) return;
    out_.push_back(static_cast<std::uint8_t>(block_.size()));
    out_.insert(out_.end(), block_.begin(), block_.end());
    block_.clear();
  }

  Bytes& out_;
  Bytes block_;
  std::uint32_t accumulator_{0};
  int bitCount_{0};
};

// LZW as the format has it: a clear code first, codes one bit wider than the pixels at the
// start, widened after a code is written once the next free code needs the extra bit, and a
// clear code whenever the 12-bit table is full.
void writeImageData(Bytes& out, const IndexedImage& image, int bits) {
  const int minCodeSize = std::max(2, bits);
  const int clearCode = 1 << minCodeSize;
  const int endCode = clearCode + 1;
  out.push_back(static_cast<std::uint8_t>(minCodeSize));

  CodeWriter writer(out);
  std::unordered_map<std::uint32_t, int> table;
  int codeSize = minCodeSize + 1;
  int nextCode = endCode + 1;
  auto emit = [&](int code) {
    writer.put(code, codeSize);
    if (nextCode >= (1 << codeSize) && codeSize < kMaxCodeBits) ++codeSize;
  };
  auto restart = [&] {
    table.clear();
    codeSize = minCodeSize + 1;
    nextCode = endCode + 1;
  };

  emit(clearCode);
  if (image.pixels.empty()) {
    emit(endCode);
    writer.finish();
    return;
  }
  int prefix = image.pixels.front();
  for (std::size_t i = 1; i < image.pixels.size(); ++i) {
    const std::uint8_t pixel = image.pixels[i];
    const std::uint32_t key = (static_cast<std::uint32_t>(prefix) << 8) | pixel;
    if (const auto found = table.find(key); found != table.end()) {
      prefix = found->second;
      continue;
    }
    emit(prefix);
    if (nextCode >= kMaxCode) {
      emit(clearCode);
      restart();
    } else {
      table.emplace(key, nextCode++);
    }
    prefix = pixel;
  }
  emit(prefix);
  emit(endCode);
  writer.finish();
}

}  // namespace

std::vector<std::uint8_t> EncodeGif(const IndexedImage& image) {
  const int bits = tableBits(image.palette.size());
  Bytes out;
  writeHeader(out);
  writeScreenDescriptor(out, image, bits);
  writeColourTable(out, image, bits);
  writeImageDescriptor(out, image);
  writeImageData(out, image, bits);
  out.push_back(kTrailer);
  return out;
}

}  // namespace demodata
