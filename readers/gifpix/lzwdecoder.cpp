#include "readers/gifpix/lzwdecoder.h"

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
  for (int k = 0; k < clearCode_; ++k) {
    suffix_[k] = static_cast<BYTE>(k);
    length_[k] = 1;
  }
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
      // As many bytes as the accumulator takes, so that the next few codes need no refill.
      while (bitCount_ <= kAccumulatorBits - 8 && blockPosition_ < blockLength_) {
        bits_ |= static_cast<std::uint64_t>(block_[blockPosition_++]) << bitCount_;
        bitCount_ += 8;
      }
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
    regular_ = firstCode_ < clearCode_;
    return firstCode_ < 0 ? Finish(firstCode_) : firstCode_;
  }
  return HandleCode(ReadCode());
}

int LzwDecoder::HandleCode(int code) {
  if (code < 0) return Finish(code);
  if (code == clearCode_) {
    ResetTables();
    firstCode_ = oldCode_ = ReadCode();
    regular_ = firstCode_ < clearCode_;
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
  if (code > nextFreeCode_) regular_ = false;
  return ExpandCode(code);
}

// The entry of the string just decoded: the old code's string and the new string's first
// pixel.
inline void LzwDecoder::AddEntry() {
  if (nextFreeCode_ >= kTableSize) return;
  prefix_[nextFreeCode_] = static_cast<std::uint16_t>(oldCode_);
  suffix_[nextFreeCode_] = static_cast<BYTE>(firstCode_);
  if (regular_) length_[nextFreeCode_] = static_cast<std::uint16_t>(length_[oldCode_] + 1);
  ++nextFreeCode_;
  if (nextFreeCode_ >= codeSizeLimit_ && codeSizeLimit_ < kTableSize) {
    codeSizeLimit_ *= 2;
    ++codeSize_;
  }
}

// The classic expansion: the code's suffixes are pushed while its prefix chain is walked, so
// the stack holds the string last pixel first. Locals keep the walk out of the members' way
// (byte stores may alias them).
int LzwDecoder::ExpandCode(int code) {
  BYTE* const stack = stack_.data();
  const std::uint16_t* const prefix = prefix_.data();
  const BYTE* const suffix = suffix_.data();
  const int clearCode = clearCode_;
  const int readCode = code;
  int size = stackSize_;
  if (code >= nextFreeCode_) {
    stack[size++] = static_cast<BYTE>(firstCode_);
    code = oldCode_;
  }
  while (code >= clearCode) {
    if (size >= kStackSize) return StackOverflow();
    stack[size++] = suffix[code];
    const int next = prefix[code];
    if (next == code) {
      source_.Error(kErrorCircularEntry, "circular table entry BIG ERROR");
      return Finish(kFailed);
    }
    code = next;
  }
  if (size >= kStackSize) return StackOverflow();
  firstCode_ = suffix[code];
  stack[size++] = static_cast<BYTE>(firstCode_);
  AddEntry();
  oldCode_ = readCode;
  stackSize_ = size - 1;
  return stack[size - 1];
}

// The same string as ExpandCode gives, walked from its last pixel to its first straight into
// place; for regular data the two cannot differ.
std::size_t LzwDecoder::WriteString(int code, BYTE* out, std::size_t room) {
  const bool repeatsOld = code == nextFreeCode_;  // the string the encoder has just made
  if (code > nextFreeCode_) return 0;
  const std::size_t length = repeatsOld ? length_[oldCode_] + std::size_t{1} : length_[code];
  if (length > room) return 0;
  const std::uint16_t* const prefix = prefix_.data();
  const BYTE* const suffix = suffix_.data();
  const int clearCode = clearCode_;
  BYTE* place = out + length;
  int walked = code;
  if (repeatsOld) {
    *--place = static_cast<BYTE>(firstCode_);
    walked = oldCode_;
  }
  while (walked >= clearCode) {
    *--place = suffix[walked];
    walked = prefix[walked];
  }
  *--place = static_cast<BYTE>(walked);
  firstCode_ = walked;
  AddEntry();
  oldCode_ = code;
  return length;
}

int LzwDecoder::StackOverflow() {
  source_.Error(kErrorStackOverflow, "Stack overflow BIG ERROR");
  return Finish(kFailed);
}

std::size_t LzwDecoder::ReadPixels(BYTE* out, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    if (stackSize_ > 0) {
      const std::size_t take = std::min(static_cast<std::size_t>(stackSize_), count - done);
      const BYTE* top = stack_.data() + stackSize_;
      for (std::size_t i = 0; i < take; ++i) out[done + i] = *--top;
      done += take;
      stackSize_ -= static_cast<int>(take);
      continue;
    }
    int pixel = 0;
    if (regular_ && !fresh_ && status_ == 0) {
      const int code = ReadCode();
      const bool string = code >= 0 && code != clearCode_ && code != endCode_;
      if (const std::size_t written = string ? WriteString(code, out + done, count - done) : 0) {
        done += written;
        continue;
      }
      pixel = HandleCode(code);  // a clear or end code, a failure, or a string beyond the room
    } else {
      pixel = DecodeCode();
    }
    if (pixel < 0) break;
    out[done++] = static_cast<BYTE>(pixel);
  }
  return done;
}

}  // namespace gifpix
