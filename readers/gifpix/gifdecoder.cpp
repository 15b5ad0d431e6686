#include "readers/gifpix/gifdecoder.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/messages.h"
#include "readers/common/filereader.h"
#include "readers/common/globalbuffer.h"
#include "readers/common/largestpicture.h"
#include "readers/common/readerlog.h"
#include "readers/gifpix/lzwdecoder.h"
#include "readers/imagereader.h"

namespace gifpix {

namespace {

// Error lines: number and text, as the log has always shown them.
struct ErrorLine {
  int number;
  const char* text;
};
constexpr ErrorLine kCantOpenFile{110, "Can't open file"};
constexpr ErrorLine kOutOfMemoryBuffer{114, "Out of Memory"};
constexpr ErrorLine kNoMagicNumber{265, "Error reading magic number"};
constexpr ErrorLine kNotGif{269, "not a GIF file"};
constexpr ErrorLine kBadVersion{275, "bad version number, not '87a' or '89a'"};
constexpr ErrorLine kNoScreenDescriptor{278, "failed to read screen descriptor"};
constexpr ErrorLine kScreenTooLarge{279, "logical screen too large"};
constexpr ErrorLine kBadGlobalColormap{289, "error reading global colormap"};
constexpr ErrorLine kNoBlockIntroducer{302, "EOF / read error on image data"};
constexpr ErrorLine kNotEnoughImages{306, "Not enough images in file"};
constexpr ErrorLine kNoExtensionLabel{313, "OF / read error on extention function code"};
constexpr ErrorLine kNoImageDescriptor{328, "couldn't read left/top/width/height"};
constexpr ErrorLine kBadLocalColormap{341, "error reading local colormap"};
constexpr ErrorLine kBadColormap{362, "bad colormap"};
constexpr ErrorLine kNoCodeSize{646, "EOF / read error on image data"};
// The 12-bit code table cannot hold the codes of a larger minimum code size.
constexpr ErrorLine kBadCodeSize{650, "bad LZW minimum code size"};
constexpr ErrorLine kOutOfMemoryImage{676, "Out of Memory"};

constexpr std::size_t kFileChunk = 32768;
constexpr int kWantedImage = 1;

constexpr BYTE kImageIntroducer = ',';
constexpr BYTE kExtensionIntroducer = '!';
constexpr BYTE kTrailer = ';';

constexpr BYTE kPlainTextLabel = 0x01;
constexpr BYTE kGraphicControlLabel = 0xF9;
constexpr BYTE kCommentLabel = 0xFE;
constexpr BYTE kApplicationLabel = 0xFF;

constexpr BYTE kColourTableFlag = 0x80;
constexpr BYTE kInterlaceFlag = 0x40;
constexpr BYTE kTableSizeBits = 0x07;
constexpr BYTE kTransparentFlag = 0x01;
constexpr BYTE kSquarePixelsAspect = 49;

// The four interlace passes: the first row of each and the step between its rows.
struct InterlacePass {
  int firstRow;
  int step;
};
constexpr std::array<InterlacePass, 4> kInterlacePasses{{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};

struct ColourMap {
  std::array<BYTE, 256> red{};
  std::array<BYTE, 256> green{};
  std::array<BYTE, 256> blue{};
};

// The next row of an image, in storage order; negative once every row has been visited.
class RowOrder {
 public:
  RowOrder(int height, bool interlaced)
      : height_(height), interlaced_(interlaced), row_(height > 0 ? 0 : -1) {}
  int Row() const { return row_; }
  void Advance() {
    if (!interlaced_) {
      row_ = row_ + 1 < height_ ? row_ + 1 : -1;
      return;
    }
    row_ += kInterlacePasses[pass_].step;
    while (row_ >= height_) {
      if (++pass_ == kInterlacePasses.size()) {
        row_ = -1;
        return;
      }
      row_ = kInterlacePasses[pass_].firstRow;
    }
  }

 private:
  int height_;
  bool interlaced_;
  std::size_t pass_{0};
  int row_;
};

void SetColour(ColourMap& map, int index, BYTE grey) {
  map.red[index] = map.green[index] = map.blue[index] = grey;
}

std::uint16_t LittleEndian16(const BYTE* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

// Free memory for the out-of-memory report: there is one figure on this platform, so both of
// the report's fields show it.
long FreeMemoryBytes() {
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  return pages > 0 && pageSize > 0 ? pages * pageSize : 0;
}

class GifDecoder final : public DataBlockSource {
 public:
  explicit GifDecoder(const char* path);
  // The first image when the whole file was read without an error line, else 0.
  HGLOBAL Decode();

  int ReadDataBlock(BYTE* into) override;
  bool LastBlockEmpty() const override { return lastBlockEmpty_; }
  void Error(int number, const char* text) override;
  void Message(std::string_view text) override;

 private:
  void Error(const ErrorLine& line) { Error(line.number, line.text); }
  void MemoryMessage();

  void ReadHeaderAndScreen();
  void ReadColourMap(ColourMap& map, int entries, const ErrorLine& cutShort);
  void HandleExtension(BYTE label);
  void ApplyGraphicControl();
  void SkipDataBlocks();
  // Decodes the wanted image; any other is read through and dropped.
  void HandleImage(bool wanted);
  std::optional<int> ReadMinimumCodeSize();
  void DecodeImage(int width, int height, bool interlaced, const ColourMap& map);
  void DropImage(int width);
  void WriteHeader(const ColourMap& map);

  std::string path_;
  bool error_{false};
  readers::GlobalBuffer fileBuffer_;
  readers::FileReader file_;

  WORD screenWidth_{0};
  WORD screenHeight_{0};
  ColourMap globalMap_;
  int globalColourCount_{0};
  // The last graphic control extension's fields; only the transparent index changes a result.
  struct GraphicControl {
    int transparentIndex{-1};
    int delay{-1};
    int inputFlag{-1};
    int disposal{0};
  } graphicControl_;

  ColourMap localMap_;
  readers::GlobalBuffer image_;
  bool lastBlockEmpty_{false};
};

GifDecoder::GifDecoder(const char* path)
    : path_(path),
      fileBuffer_(kFileChunk, readers::GlobalBuffer::Fill::None),
      file_({fileBuffer_.data(), fileBuffer_ ? kFileChunk : 0}) {
  if (!fileBuffer_) {
    Error(kOutOfMemoryBuffer);
    MemoryMessage();
  } else if (!file_.Open(path)) {
    Error(kCantOpenFile);
  }
}

void GifDecoder::Error(int number, const char* text) {
  readers::AppendLog(kLogName, readers::FormatText("%s |  #%5d | %s\r\n", path_.c_str(), number, text));
  error_ = true;
}

void GifDecoder::Message(std::string_view text) {
  readers::AppendLog(kLogName, path_ + " | MESSAGE | " + std::string(text) + "\r\n");
}

void GifDecoder::MemoryMessage() {
  const long freeBytes = FreeMemoryBytes();
  Message(readers::FormatText("Free memory: %ld\n Global Heap: %ld\n ", freeBytes, freeBytes));
}

int GifDecoder::ReadDataBlock(BYTE* into) {
  const std::optional<BYTE> length = file_.ReadByte();
  if (!length) {
    Message("error in getting DataBlock size");
    return -1;
  }
  lastBlockEmpty_ = *length == 0;
  if (*length != 0 && file_.Read(into, *length) != *length) {
    Message("error in reading DataBlock");
    return -1;
  }
  return *length;
}

void GifDecoder::SkipDataBlocks() {
  BYTE block[kMaxBlock];
  while (ReadDataBlock(block) > 0) {
  }
}

HGLOBAL GifDecoder::Decode() {
  if (error_) return nullptr;
  ReadHeaderAndScreen();
  int imageCount = 0;
  while (!error_) {
    const std::optional<BYTE> introducer = file_.ReadByte();
    if (!introducer) {
      Error(kNoBlockIntroducer);
    } else if (*introducer == kTrailer) {
      if (imageCount == 0) {
        Error(kNotEnoughImages);
      } else {
        return image_.Release();
      }
    } else if (*introducer == kExtensionIntroducer) {
      const std::optional<BYTE> label = file_.ReadByte();
      if (label) {
        HandleExtension(*label);
      } else {
        Error(kNoExtensionLabel);
      }
    } else if (*introducer == kImageIntroducer) {
      ++imageCount;
      HandleImage(imageCount == kWantedImage);
    } else {
      Message(readers::FormatText("bogus character 0x%02x, ignoring", *introducer));
    }
  }
  return nullptr;
}

void GifDecoder::ReadHeaderAndScreen() {
  BYTE header[6];
  if (file_.Read(header, sizeof header) != sizeof header) return Error(kNoMagicNumber);
  if (std::memcmp(header, "GIF", 3) != 0) return Error(kNotGif);
  if (std::memcmp(header + 3, "87a", 3) != 0 && std::memcmp(header + 3, "89a", 3) != 0)
    return Error(kBadVersion);

  BYTE screen[7];
  if (file_.Read(screen, sizeof screen) != sizeof screen) return Error(kNoScreenDescriptor);
  screenWidth_ = LittleEndian16(screen);
  screenHeight_ = LittleEndian16(screen + 2);
  const BYTE flags = screen[4];
  globalColourCount_ = 2 << (flags & kTableSizeBits);
  const BYTE aspect = screen[6];  // the background index (screen[5]) is not used
  // A screen without pixels would make an image without pixels, which no caller can show.
  if (screenWidth_ == 0 || screenHeight_ == 0) return Error(kNoScreenDescriptor);
  if (packed_dib::BlockSize(screenWidth_, screenHeight_) > readers::kLargestPictureBlock) return Error(kScreenTooLarge);
  if (flags & kColourTableFlag) ReadColourMap(globalMap_, globalColourCount_, kBadGlobalColormap);
  if (!error_ && aspect != 0 && aspect != kSquarePixelsAspect)
    Message("warning - non-square pixels");
}

void GifDecoder::ReadColourMap(ColourMap& map, int entries, const ErrorLine& cutShort) {
  for (int i = 0; i < entries; ++i) {
    BYTE rgb[3];
    if (file_.Read(rgb, sizeof rgb) != sizeof rgb) {
      Error(kBadColormap);
      return Error(cutShort);
    }
    map.red[i] = rgb[0];
    map.green[i] = rgb[1];
    map.blue[i] = rgb[2];
  }
}

void GifDecoder::HandleExtension(BYTE label) {
  switch (label) {
    case kGraphicControlLabel:
      return ApplyGraphicControl();
    case kCommentLabel: {
      BYTE block[kMaxBlock + 1];
      for (int length; (length = ReadDataBlock(block)) > 0;) {
        block[length] = 0;  // the comment is text up to its first NUL, as it always was shown
        Message(std::string("gif comment: ") + reinterpret_cast<const char*>(block));
      }
      return;
    }
    case kPlainTextLabel:
      Message("got a 'Plain Text Extension' extension");
      break;
    case kApplicationLabel:
      Message("got a 'Application Extension' extension");
      break;
    default:
      Message(readers::FormatText("got a 'UNKNOWN (0x%02x)' extension", label));
      break;
  }
  SkipDataBlocks();
}

// Transparency becomes a colour convention of the main program's layer merging: the
// transparent entry turns pure black and genuine black turns (1, 1, 1). Only the global table
// changes, so the convention reaches images that use it.
void GifDecoder::ApplyGraphicControl() {
  BYTE block[kMaxBlock]{};
  // An empty first sub-block already closed the extension: there is nothing left to skip.
  if (ReadDataBlock(block) <= 0) return;
  graphicControl_.disposal = (block[0] >> 2) & 7;
  graphicControl_.inputFlag = (block[0] >> 1) & 1;
  graphicControl_.delay = block[1] + 256 * block[2];
  if (block[0] & kTransparentFlag) {
    graphicControl_.transparentIndex = block[3];
    for (int i = 0; i < globalColourCount_; ++i) {
      const bool black = globalMap_.red[i] == 0 && globalMap_.green[i] == 0 && globalMap_.blue[i] == 0;
      if (i == graphicControl_.transparentIndex) {
        SetColour(globalMap_, i, 0);
      } else if (black) {
        SetColour(globalMap_, i, 1);
      }
    }
  }
  SkipDataBlocks();
}

void GifDecoder::HandleImage(bool wanted) {
  BYTE descriptor[9];
  if (file_.Read(descriptor, sizeof descriptor) != sizeof descriptor) return Error(kNoImageDescriptor);
  // Left and top are not used: the image is placed in the screen's top-left corner.
  const int width = LittleEndian16(descriptor + 4);
  const int height = LittleEndian16(descriptor + 6);
  const BYTE flags = descriptor[8];
  const ColourMap* map = &globalMap_;
  if (flags & kColourTableFlag) {
    ReadColourMap(localMap_, 2 << (flags & kTableSizeBits), kBadLocalColormap);
    if (error_) return;
    map = &localMap_;
  }
  if (wanted) {
    DecodeImage(width, height, (flags & kInterlaceFlag) != 0, *map);
  } else {
    DropImage(width);
  }
}

std::optional<int> GifDecoder::ReadMinimumCodeSize() {
  const std::optional<BYTE> size = file_.ReadByte();
  if (!size) {
    Error(kNoCodeSize);
    return std::nullopt;
  }
  if (*size > LzwDecoder::kMaxMinimumCodeSize) {
    Error(kBadCodeSize);
    return std::nullopt;
  }
  return *size;
}

void GifDecoder::WriteHeader(const ColourMap& map) {
  BITMAPINFOHEADER header;
  header.biWidth = screenWidth_;
  header.biHeight = screenHeight_;
  header.biClrUsed = header.biClrImportant = static_cast<DWORD>(globalColourCount_);
  std::memcpy(image_.data() + packed_dib::kHeaderOffset, &header, sizeof header);
  auto* colours = reinterpret_cast<RGBQUAD*>(image_.data() + packed_dib::kColourTableOffset);
  for (int i = 0; i < globalColourCount_; ++i)
    colours[i] = RGBQUAD{map.blue[i], map.green[i], map.red[i], 0};
}

// The image is put in the top-left corner of the screen and cut off where it goes beyond it.
// Rows that fit are decoded straight into their place in the block, the others through the row
// buffer.
void GifDecoder::DecodeImage(int width, int height, bool interlaced, const ColourMap& map) {
  const std::optional<int> codeSize = ReadMinimumCodeSize();
  if (!codeSize) return;
  auto lzw = std::make_unique<LzwDecoder>(*this, *codeSize);
  // Data that cannot give even the first pixel cost no block.
  if (width > 0 && height > 0 && lzw->PeekPixel() == LzwDecoder::kFailed) return;

  const auto stride = static_cast<std::size_t>(packed_dib::Stride(screenWidth_));
  const auto rowWidth = static_cast<std::size_t>(width);
  const bool clipped = rowWidth > screenWidth_ || height > screenHeight_;
  readers::GlobalBuffer row;
  if (clipped) row = readers::GlobalBuffer(rowWidth, readers::GlobalBuffer::Fill::None);
  image_ = readers::GlobalBuffer(packed_dib::BlockSize(screenWidth_, screenHeight_));
  if ((clipped && !row) || !image_) {
    Error(kOutOfMemoryImage);
    return MemoryMessage();
  }
  WriteHeader(map);

  BYTE* const pixels = image_.data() + packed_dib::kPixelOffset;
  const std::size_t kept = std::min<std::size_t>(rowWidth, screenWidth_);
  bool dataLeft = true;
  for (RowOrder order(height, interlaced); order.Row() >= 0 && dataLeft; order.Advance()) {
    const bool onScreen = order.Row() < screenHeight_;
    BYTE* const place = onScreen ? pixels + stride * (screenHeight_ - 1 - order.Row()) : nullptr;
    const bool direct = onScreen && rowWidth <= screenWidth_;
    BYTE* const target = direct ? place : row.data();
    const std::size_t got = lzw->ReadPixels(target, rowWidth);
    dataLeft = got == rowWidth;
    if (!dataLeft) {
      // A row the data end in stays at index 0, as the rows never reached.
      if (direct) std::memset(place, 0, got);
      break;
    }
    DispatchPendingMessages();
    if (onScreen && !direct) std::memcpy(place, row.data(), kept);
  }
  // Normally the end code comes next and consumes the rest of the image data. When the data
  // ended early, reading on would take the following blocks for image data: the rows never
  // decoded stay at index 0.
  if (dataLeft && lzw->NextPixel() >= 0) Message("too much input data, ignoring extra...");
}

void GifDecoder::DropImage(int width) {
  const std::optional<int> codeSize = ReadMinimumCodeSize();
  if (!codeSize) return;
  auto lzw = std::make_unique<LzwDecoder>(*this, *codeSize);
  // Messages are dispatched once per image row's worth of pixels, as while decoding.
  std::array<BYTE, 4096> scratch;
  const std::size_t chunk = std::clamp<std::size_t>(static_cast<std::size_t>(width), 1, scratch.size());
  while (lzw->ReadPixels(scratch.data(), chunk) == chunk) DispatchPendingMessages();
}

}  // namespace

HGLOBAL ReadGifFile(const char* path) {
  auto decoder = std::make_unique<GifDecoder>(path);
  return decoder->Decode();
}

}  // namespace gifpix
