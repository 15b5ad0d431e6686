#include "lzwdecoder.h"

#include <algorithm>

namespace gifpix {

namespace {

constexpr int kErrorRanOffBits = 489;
constexpr int kErrorCircularEntry = 593;
constexpr int kErrorStackOverflow = 600;

}  // namespace

LzwDecoder::LzwDecoder(DataBlockSource& source, int minimumCodeSize)
    : source_(source), initialCodeSize_(minimumCodeSize + 1) {
  clearCode_ = 1 << minimumCodeSize;
  endCode_ = clearCode_ + 1;
  for (int k = 0; k < clearCode_; ++k) suffix_[k] = static_cast<std::uint16_t>(k);
  nextFreeCode_ = kTableSize;  // the whole table is new
  ResetTables();
}

// Entries are written only from clear + 2 up to the next free code, so clearing those brings
// the whole table back to its initial state.
void LzwDecoder::ResetTables() {
  std::fill(prefix_.begin() + clearCode_, prefix_.begin() + nextFreeCode_, 0);
  std::fill(suffix_.begin() + clearCode_, suffix_.begin() + nextFreeCode_, 0);
  codeSize_ = initialCodeSize_;
  codeSizeLimit_ = 2 * clearCode_;
  nextFreeCode_ = clearCode_ + 2;
  stackSize_ = 0;
}

// Once the last sub-block has been read, a code that has only part of its bits is completed
// with zero bits; the next code then finds no bits at all, which is error 489. Damaged data
// without an end code thus fails, however its last byte was padded.
bool LzwDecoder::FillBits() {
  while (bitCount_ < codeSize_) {
    if (blockPosition_ < blockLength_) {
      bits_ |= static_cast<std::uint32_t>(block_[blockPosition_++]) << bitCount_;
      bitCount_ += 8;
    } else if (!dataEnded_) {
      const int length = source_.ReadDataBlock(block_.data());
      dataEnded_ = length <= 0;
      blockLength_ = std::max(length, 0);
      blockPosition_ = 0;
    } else if (bitCount_ == 0) {
      source_.Error(kErrorRanOffBits, "ran off the end of my bits");
      return false;
    } else {
      bitCount_ = codeSize_;
    }
  }
  return true;
}

int LzwDecoder::DecodeCode() {
  if (status_ < 0) return status_;
  if (fresh_) {
    fresh_ = false;
    do {
      firstCode_ = oldCode_ = ReadCode();
    } while (firstCode_ == clearCode_);
    return firstCode_ < 0 ? Finish(firstCode_) : firstCode_;
  }
  int code = ReadCode();
  if (code < 0) return Finish(code);
  if (code == clearCode_) {
    ResetTables();
    firstCode_ = oldCode_ = ReadCode();
    return firstCode_ < 0 ? Finish(firstCode_) : firstCode_;
  }
  if (code == endCode_) {
    if (!source_.LastBlockEmpty()) {
      // The rest of the image data is skipped up to its closing empty sub-block.
      BYTE rest[DataBlockSource::kMaxBlock];
      int length = 0;
      while ((length = source_.ReadDataBlock(rest)) > 0) {
      }
      if (length != 0) source_.Message("missing EOD in data stream (common occurence)");
    }
    return Finish(kEndOfData);
  }
  const int readCode = code;
  if (code >= nextFreeCode_) {
    stack_[stackSize_++] = static_cast<std::uint16_t>(firstCode_);
    code = oldCode_;
  }
  while (code >= clearCode_) {
    if (stackSize_ >= kStackSize) {
      source_.Error(kErrorStackOverflow, "Stack overflow BIG ERROR");
      return Finish(kFailed);
    }
    stack_[stackSize_++] = suffix_[code];
    if (code == prefix_[code]) {
      source_.Error(kErrorCircularEntry, "circular table entry BIG ERROR");
      return Finish(kFailed);
    }
    code = prefix_[code];
  }
  if (stackSize_ >= kStackSize) {
    source_.Error(kErrorStackOverflow, "Stack overflow BIG ERROR");
    return Finish(kFailed);
  }
  firstCode_ = suffix_[code];
  stack_[stackSize_++] = static_cast<std::uint16_t>(firstCode_);
  if (nextFreeCode_ < kTableSize) {
    prefix_[nextFreeCode_] = static_cast<std::uint16_t>(oldCode_);
    suffix_[nextFreeCode_] = static_cast<std::uint16_t>(firstCode_);
    ++nextFreeCode_;
    if (nextFreeCode_ >= codeSizeLimit_ && codeSizeLimit_ < kTableSize) {
      codeSizeLimit_ *= 2;
      ++codeSize_;
    }
  }
  oldCode_ = readCode;
  return stack_[--stackSize_];
}

std::size_t LzwDecoder::ReadPixels(BYTE* out, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    if (stackSize_ > 0) {
      const std::size_t take = std::min(static_cast<std::size_t>(stackSize_), count - done);
      for (std::size_t i = 0; i < take; ++i) out[done++] = static_cast<BYTE>(stack_[--stackSize_]);
      continue;
    }
    const int pixel = DecodeCode();
    if (pixel < 0) break;
    out[done++] = static_cast<BYTE>(pixel);
  }
  return done;
}

}  // namespace gifpix
