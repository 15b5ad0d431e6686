#include "readers/gifwriter/gifwriter.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace gifwriter {

namespace {

constexpr int kMaxCodeBits = 12;
constexpr int kMaxCode = (1 << kMaxCodeBits) - 1;  // 4095: the table is full, start again
constexpr std::size_t kMaxSubBlock = 255;
constexpr std::size_t kMaxColours = 256;
constexpr int kMaxDelay = 0xFFFF;

constexpr std::uint8_t kExtensionIntroducer = 0x21;
constexpr std::uint8_t kGraphicControlLabel = 0xF9;
constexpr std::uint8_t kApplicationLabel = 0xFF;
constexpr std::uint8_t kImageSeparator = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;
constexpr std::uint8_t kColourTableFlag = 0x80;  // in the screen and the image descriptor alike

// The looping extension as decoders recognise it: this application identifier and
// authentication code, then sub-block 1 with a 16-bit loop count (0: for ever).
constexpr std::string_view kLoopingApplication = "NETSCAPE2.0";
constexpr std::uint8_t kLoopSubBlock = 1;
constexpr int kLoopForEver = 0;

// Disposal method 1 in the graphic control's packed byte: the frame stays until the next one
// covers it, which every frame of ours does; no transparency, no user input.
constexpr std::uint8_t kLeaveInPlace = 1 << 2;

void putByte(Bytes& out, int value) { out.push_back(static_cast<std::uint8_t>(value)); }

void putWord(Bytes& out, int value) {
  putByte(out, value & 0xFF);
  putByte(out, (value >> 8) & 0xFF);
}

void putText(Bytes& out, std::string_view text) {
  for (char c : text) putByte(out, static_cast<unsigned char>(c));
}

// The colours a picture's pixels read from: its palette, made long enough for its largest
// index (missing entries are black).
std::vector<Rgb> coloursOf(const IndexedImage& image) {
  std::vector<Rgb> colours = image.palette;
  const auto largest = std::max_element(image.pixels.begin(), image.pixels.end());
  if (largest != image.pixels.end() && *largest >= colours.size()) colours.resize(*largest + 1u);
  return colours;
}

// The smallest n (at least 1) with 2^n entries holding `colours`.
int tableBits(std::size_t colours) {
  int bits = 1;
  while ((std::size_t{1} << bits) < colours) ++bits;
  return bits;
}

// `colours` filled up with black to the 2^bits entries a table holds.
std::vector<Rgb> fullTable(std::vector<Rgb> colours, int bits) {
  colours.resize(std::size_t{1} << bits);
  return colours;
}

// The table's size as the descriptors' three size bits give it: 2^(field + 1) entries.
int sizeField(const std::vector<Rgb>& table) { return tableBits(table.size()) - 1; }

bool fitsTable(const std::vector<Rgb>& colours, const std::vector<Rgb>& table) {
  return colours.size() <= table.size() && std::equal(colours.begin(), colours.end(), table.begin());
}

void writeHeader(Bytes& out) { putText(out, "GIF89a"); }

void writeScreenDescriptor(Bytes& out, int width, int height, const std::vector<Rgb>& table) {
  putWord(out, width);
  putWord(out, height);
  // Global table present; colour resolution and table size both that of the table.
  const int field = sizeField(table);
  putByte(out, kColourTableFlag | (field << 4) | field);
  putByte(out, 0);  // background colour index
  putByte(out, 0);  // no pixel aspect ratio
}

void writeColourTable(Bytes& out, const std::vector<Rgb>& table) {
  for (const Rgb& colour : table) out.insert(out.end(), {colour.red, colour.green, colour.blue});
}

void writeLoopingExtension(Bytes& out) {
  putByte(out, kExtensionIntroducer);
  putByte(out, kApplicationLabel);
  putByte(out, static_cast<int>(kLoopingApplication.size()));
  putText(out, kLoopingApplication);
  putByte(out, 3);  // the sub-block: its number and the count
  putByte(out, kLoopSubBlock);
  putWord(out, kLoopForEver);
  putByte(out, 0);
}

void writeGraphicControl(Bytes& out, int delay) {
  putByte(out, kExtensionIntroducer);
  putByte(out, kGraphicControlLabel);
  putByte(out, 4);
  putByte(out, kLeaveInPlace);
  putWord(out, delay);
  putByte(out, 0);  // transparent index, unused
  putByte(out, 0);
}

// At the screen's top-left corner; `localTable` follows the descriptor when given.
void writeImageDescriptor(Bytes& out, const IndexedImage& image, const std::vector<Rgb>* localTable) {
  putByte(out, kImageSeparator);
  putWord(out, 0);
  putWord(out, 0);
  putWord(out, image.width);
  putWord(out, image.height);
  putByte(out, localTable ? kColourTableFlag | sizeField(*localTable) : 0);  // not interlaced
  if (localTable) writeColourTable(out, *localTable);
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

// The compressor's strings: (prefix code, pixel) to code. Open addressing in twice as many
// slots as there are codes keeps the probes short, and a restart clears only those slots.
class StringTable {
 public:
  static constexpr int kAbsent = -1;

  int find(int prefix, std::uint8_t pixel) const {
    const std::uint32_t key = keyOf(prefix, pixel);
    for (std::size_t slot = slotOf(key);; slot = (slot + 1) % kSlots) {
      if (keys_[slot] == key) return codes_[slot];
      if (keys_[slot] == kEmpty) return kAbsent;
    }
  }

  void insert(int prefix, std::uint8_t pixel, int code) {
    const std::uint32_t key = keyOf(prefix, pixel);
    std::size_t slot = slotOf(key);
    while (keys_[slot] != kEmpty) slot = (slot + 1) % kSlots;
    keys_[slot] = key;
    codes_[slot] = static_cast<std::int16_t>(code);
  }

  void clear() { keys_.fill(kEmpty); }

 private:
  static constexpr int kSlotBits = kMaxCodeBits + 1;
  static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
  static constexpr std::uint32_t kEmpty = 0;

  // Never 0: codes and pixels both start at 0.
  static std::uint32_t keyOf(int prefix, std::uint8_t pixel) {
    return ((static_cast<std::uint32_t>(prefix) << 8) | pixel) + 1;
  }
  static std::size_t slotOf(std::uint32_t key) {
    // Multiplicative hashing: 2^32 divided by the golden ratio spreads neighbouring keys.
    return static_cast<std::size_t>((key * 2654435769u) >> (32 - kSlotBits));
  }

  std::array<std::uint32_t, kSlots> keys_{};
  std::array<std::int16_t, kSlots> codes_{};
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
  StringTable table;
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
    if (const int code = table.find(prefix, pixel); code != StringTable::kAbsent) {
      prefix = code;
      continue;
    }
    emit(prefix);
    if (nextCode >= kMaxCode) {
      emit(clearCode);
      restart();
    } else {
      table.insert(prefix, pixel, nextCode++);
    }
    prefix = pixel;
  }
  emit(prefix);
  emit(endCode);
  writer.finish();
}

bool isWhole(const IndexedImage& image) {
  return image.width > 0 && image.height > 0 && image.palette.size() <= kMaxColours &&
         image.pixels.size() >= static_cast<std::size_t>(image.width) * image.height;
}

}  // namespace

Bytes EncodeGif(const IndexedImage& image) {
  const std::vector<Rgb> colours = coloursOf(image);
  const int bits = tableBits(colours.size());
  const std::vector<Rgb> table = fullTable(colours, bits);
  Bytes out;
  writeHeader(out);
  writeScreenDescriptor(out, image.width, image.height, table);
  writeColourTable(out, table);
  writeImageDescriptor(out, image, nullptr);
  writeImageData(out, image, bits);
  out.push_back(kTrailer);
  return out;
}

bool GifAnimation::AddFrame(const IndexedImage& frame, int delay) {
  if (finished_ || !isWhole(frame)) return false;
  if (frames_ > 0 && (frame.width != width_ || frame.height != height_)) return false;
  const std::vector<Rgb> colours = coloursOf(frame);
  if (frames_ == 0) {
    width_ = frame.width;
    height_ = frame.height;
    globalTable_ = fullTable(colours, tableBits(colours.size()));
    writeHeader(pending_);
    writeScreenDescriptor(pending_, width_, height_, globalTable_);
    writeColourTable(pending_, globalTable_);
    writeLoopingExtension(pending_);
  }
  writeGraphicControl(pending_, std::clamp(delay, 0, kMaxDelay));
  if (fitsTable(colours, globalTable_)) {
    writeImageDescriptor(pending_, frame, nullptr);
    writeImageData(pending_, frame, tableBits(globalTable_.size()));
  } else {
    const int bits = tableBits(colours.size());
    const std::vector<Rgb> local = fullTable(colours, bits);
    writeImageDescriptor(pending_, frame, &local);
    writeImageData(pending_, frame, bits);
  }
  ++frames_;
  return true;
}

void GifAnimation::Finish() {
  if (finished_) return;
  finished_ = true;
  if (frames_ > 0) pending_.push_back(kTrailer);
}

Bytes GifAnimation::TakeBytes() {
  Bytes taken;
  taken.swap(pending_);
  return taken;
}

}  // namespace gifwriter
