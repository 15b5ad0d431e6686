// The variable-length-code LZW decoder of GIF image data, one pixel at a time with an explicit
// stack (no recursion), reading codes from the image's data sub-blocks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/wintypes.h"

namespace gifpix {

// Where the decoder gets its data sub-blocks and reports what goes wrong (the GIF decoder).
class DataBlockSource {
 public:
  static constexpr std::size_t kMaxBlock = 255;

  // Reads one sub-block into `into` (kMaxBlock bytes of room): its length, or -1 on failure.
  virtual int ReadDataBlock(BYTE* into) = 0;
  // Whether the last sub-block read had length 0 (the end of a sequence).
  virtual bool LastBlockEmpty() const = 0;
  virtual void Error(int number, const char* text) = 0;
  virtual void Message(std::string_view text) = 0;

 protected:
  ~DataBlockSource() = default;
};

class LzwDecoder {
 public:
  static constexpr int kMaxCodeBits = 12;
  static constexpr int kTableSize = 1 << kMaxCodeBits;
  static constexpr int kStackSize = 8192;
  // The largest minimum code size whose codes fit the 12-bit table.
  static constexpr int kMaxMinimumCodeSize = kMaxCodeBits - 1;

  static constexpr int kEndOfData = -2;  // the end code was read
  static constexpr int kFailed = -1;     // the data ran out, or an error line was written

  LzwDecoder(DataBlockSource& source, int minimumCodeSize);

  // The next pixel value (0 and above), or a negative result that stays once it is given.
  int NextPixel() { return stackSize_ > 0 ? stack_[--stackSize_] : DecodeCode(); }
  // The next pixel value without taking it: the next NextPixel or ReadPixels gives it again.
  int PeekPixel() {
    const int pixel = NextPixel();
    if (pixel >= 0) stack_[stackSize_++] = static_cast<BYTE>(pixel);
    return pixel;
  }
  // Up to `count` pixels into `out`; fewer when a negative result ends the data (see Status).
  std::size_t ReadPixels(BYTE* out, std::size_t count);
  int Status() const { return status_; }

 private:
  void ResetTables();
  int ReadCode() {
    if (bitCount_ < codeSize_ && !FillBits()) return kFailed;
    const int code = static_cast<int>(bits_ & ((std::uint64_t{1} << codeSize_) - 1));
    bits_ >>= codeSize_;
    bitCount_ -= codeSize_;
    return code;
  }
  // Gathers the bits of a code from the sub-blocks; false when none are left.
  bool FillBits();
  int DecodeCode();
  // The first pixel of `code` just read (the rest go on the stack), or a negative result.
  int HandleCode(int code);
  int ExpandCode(int code);
  // The string of `code` written straight to `out` when it is regular and fits `room`: its
  // length, else 0 and nothing done.
  std::size_t WriteString(int code, BYTE* out, std::size_t room);
  void AddEntry();
  int StackOverflow();
  int Finish(int result) { return status_ = result; }

  DataBlockSource& source_;
  int status_{0};
  bool fresh_{true};
  int initialCodeSize_{0};
  int codeSize_{0};
  int clearCode_{0};
  int endCode_{0};
  int nextFreeCode_{0};
  int codeSizeLimit_{0};
  int firstCode_{0};
  int oldCode_{0};
  // Both tables are cleared above the pixel codes by ResetTables (the prefixes of pixel codes
  // are never read).
  std::array<std::uint16_t, kTableSize> prefix_;
  // Suffixes and the stack hold pixel values, which end up as bytes whatever the code was.
  std::array<BYTE, kTableSize> suffix_;
  // The string length of every code below the next free one, kept while the data are regular.
  std::array<std::uint16_t, kTableSize> length_;
  // Regular data give every code only codes below it as prefixes, so every string has the
  // length in length_ and can be written straight to its place, last pixel first. A code
  // beyond the table, or a first code that is no pixel, makes the data irregular until the
  // next clear code: then only the classic expansion through the stack, with its checks, runs.
  bool regular_{true};
  std::array<BYTE, kStackSize> stack_;  // only the first stackSize_ entries matter
  int stackSize_{0};

  // Bit reader: codes are read least significant bit first from the concatenated sub-blocks.
  static constexpr int kAccumulatorBits = 64;
  std::uint64_t bits_{0};
  int bitCount_{0};
  std::array<BYTE, DataBlockSource::kMaxBlock> block_{};
  int blockLength_{0};
  int blockPosition_{0};
  bool dataEnded_{false};
};

}  // namespace gifpix
