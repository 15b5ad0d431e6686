#include "readers/pngpix/pngreader.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <csetjmp>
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
#include "readers/imagereader.h"
#include "readers/pngpix/colourquantiser.h"

namespace pngpix {

namespace {

constexpr std::size_t kFileChunk = 32768;
constexpr std::size_t kSignatureBytes = 8;
// Deflate turns one compressed byte into at most 1032: image data beyond that cannot be in
// the file, so a header that claims it is refused before anything is allocated for it.
constexpr std::uint64_t kMaxInflateRatio = 1032;
constexpr BYTE kWhite = 255;

// How the decoded samples become the PackedDib.
enum class Layout {
  Indexed,     // one byte a pixel, read straight into the block: palette indices or grey levels
  GreyAlpha,   // grey and alpha, through a working row
  Truecolour,  // red, green, blue (and alpha), through a working row and the quantiser
};

struct PictureFormat {
  png_uint_32 width{0};
  png_uint_32 height{0};
  int bitDepth{0};
  int colourType{0};
  int passes{1};
  Layout layout{Layout::Indexed};
  std::size_t channels{1};  // decoded bytes a pixel
  // A grey level of 8 bits or fewer that tRNS makes transparent; -1 when there is none.
  int transparentGrey{-1};
};

bool HasTransparency(png_structp png, png_infop info) { return png_get_valid(png, info, PNG_INFO_tRNS) != 0; }

class PngDecoder {
 public:
  explicit PngDecoder(const char* path);
  ~PngDecoder();
  PngDecoder(const PngDecoder&) = delete;
  PngDecoder& operator=(const PngDecoder&) = delete;

  // The picture when the whole file was read without an error line, else 0.
  HGLOBAL Decode();

 private:
  void Error(std::string_view text);
  void Message(std::string_view text);
  static void OnError(png_structp png, png_const_charp text);
  static void OnWarning(png_structp png, png_const_charp text);
  static void OnRead(png_structp png, png_bytep into, png_size_t count);

  bool Open();
  // Between setjmp and libpng's error exit: these hold nothing that needs destroying, so that
  // the jump out of them leaves nothing behind (everything lives in the decoder's members).
  bool ReadHeader();
  void ChooseTransforms();
  bool Allocate();
  bool ReadRows();

  BYTE* BlockRow(std::size_t y) const;
  BYTE* DecodedRow(std::size_t y) const;
  bool TakeRow(std::size_t y, const BYTE* decoded);
  void WriteHeader(DWORD colourCount);
  DWORD WriteColours();
  DWORD PaletteColours(RGBQUAD* colours);
  DWORD GreyColours(RGBQUAD* colours);
  void MarkTransparentGrey(BYTE* row) const;
  void ConvertGreyAlpha(const BYTE* decoded, BYTE* row) const;

  std::string path_;
  readers::GlobalBuffer fileBuffer_;
  readers::FileReader file_;
  bool opened_{false};
  png_structp png_{nullptr};
  png_infop info_{nullptr};
  PictureFormat format_;
  std::size_t stride_{0};
  readers::GlobalBuffer image_;
  // The layouts other than Indexed: one row, or every row (top first) of an interlaced picture.
  readers::GlobalBuffer decoded_;
  std::optional<ColourQuantiser> quantiser_;
};

PngDecoder::PngDecoder(const char* path)
    : path_(path), fileBuffer_(kFileChunk), file_({fileBuffer_.data(), fileBuffer_ ? kFileChunk : 0}) {
  if (!fileBuffer_) {
    Error("Out of Memory");
  } else if (!file_.Open(path)) {
    Error("Can't open file");
  } else {
    opened_ = true;
  }
}

PngDecoder::~PngDecoder() {
  if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
}

void PngDecoder::Error(std::string_view text) {
  readers::AppendLog(kLogName, path_ + " | ERROR | " + std::string(text) + "\r\n");
}

void PngDecoder::Message(std::string_view text) {
  readers::AppendLog(kLogName, path_ + " | MESSAGE | " + std::string(text) + "\r\n");
}

void PngDecoder::OnError(png_structp png, png_const_charp text) {
  static_cast<PngDecoder*>(png_get_error_ptr(png))->Error(text);
  png_longjmp(png, 1);
}

void PngDecoder::OnWarning(png_structp png, png_const_charp text) {
  static_cast<PngDecoder*>(png_get_error_ptr(png))->Message(text);
}

void PngDecoder::OnRead(png_structp png, png_bytep into, png_size_t count) {
  auto* decoder = static_cast<PngDecoder*>(png_get_io_ptr(png));
  if (decoder->file_.Read(into, count) != count) png_error(png, "unexpected end of file");
}

bool PngDecoder::Open() {
  if (!opened_) return false;
  std::array<BYTE, kSignatureBytes> signature{};
  if (file_.Read(signature.data(), signature.size()) != signature.size() ||
      png_sig_cmp(signature.data(), 0, signature.size()) != 0) {
    Error("not a PNG file");
    return false;
  }
  png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, OnError, OnWarning);
  if (png_) info_ = png_create_info_struct(png_);
  if (!info_) {
    Error("Out of Memory");
    return false;
  }
  png_set_read_fn(png_, this, OnRead);
  png_set_sig_bytes(png_, static_cast<int>(kSignatureBytes));
  return true;
}

HGLOBAL PngDecoder::Decode() {
  if (!Open()) return nullptr;
  // libpng reports its errors through OnError, which logs the line and comes back here.
  if (setjmp(png_jmpbuf(png_))) return nullptr;
  if (!ReadHeader() || !Allocate()) return nullptr;
  const DWORD colourCount = ReadRows() ? WriteColours() : 0;
  if (colourCount == 0) {
    Error("Out of Memory");
    return nullptr;
  }
  WriteHeader(colourCount);
  return image_.Release();
}

// The result's limit is the GIF reader's one; it is checked here, from the header, before
// anything is allocated for the picture.
bool PngDecoder::ReadHeader() {
  png_read_info(png_, info_);
  int interlace = PNG_INTERLACE_NONE;
  png_get_IHDR(png_, info_, &format_.width, &format_.height, &format_.bitDepth, &format_.colourType, &interlace,
               nullptr, nullptr);
  if (packed_dib::BlockSize(format_.width, format_.height) > readers::kLargestPictureBlock) {
    Error("image too large");
    return false;
  }
  const std::uint64_t storedBytes = std::uint64_t{format_.height} * (png_get_rowbytes(png_, info_) + 1);
  const std::optional<std::uint64_t> left = file_.BytesLeft();
  if (left && storedBytes > kMaxInflateRatio * *left) {
    Error("file too short for its image data");
    return false;
  }
  ChooseTransforms();
  png_read_update_info(png_, info_);
  if (png_get_rowbytes(png_, info_) != format_.width * format_.channels) {
    Error("unsupported pixel format");
    return false;
  }
  return true;
}

// Palette indices and grey levels of up to 8 bits stay as they are, one byte a pixel; 16-bit
// samples are scaled to 8 bits; tRNS becomes an alpha channel except where a grey level of 8
// bits or fewer names the transparent pixels.
void PngDecoder::ChooseTransforms() {
  const bool transparency = HasTransparency(png_, info_);
  if (format_.bitDepth < 8) png_set_packing(png_);
  if (format_.bitDepth == 16) png_set_scale_16(png_);
  switch (format_.colourType) {
    case PNG_COLOR_TYPE_PALETTE:
      break;
    case PNG_COLOR_TYPE_GRAY:
      if (transparency && format_.bitDepth <= 8) {
        png_color_16p grey = nullptr;
        png_get_tRNS(png_, info_, nullptr, nullptr, &grey);
        if (grey) format_.transparentGrey = grey->gray;
      } else if (transparency) {
        png_set_tRNS_to_alpha(png_);
        format_.layout = Layout::GreyAlpha;
        format_.channels = 2;
      }
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      format_.layout = Layout::GreyAlpha;
      format_.channels = 2;
      break;
    default:  // truecolour, with or without alpha
      if (transparency) png_set_tRNS_to_alpha(png_);
      format_.layout = Layout::Truecolour;
      format_.channels = transparency || (format_.colourType & PNG_COLOR_MASK_ALPHA) ? 4 : 3;
      break;
  }
  format_.passes = png_set_interlace_handling(png_);
}

bool PngDecoder::Allocate() {
  stride_ = static_cast<std::size_t>(packed_dib::Stride(format_.width));
  // The padding of the rows must be zero; everything else is written below.
  image_ = readers::GlobalBuffer(packed_dib::BlockSize(format_.width, format_.height));
  const bool throughRows = format_.layout != Layout::Indexed;
  if (image_ && throughRows) {
    const std::uint64_t rows = format_.passes > 1 ? format_.height : 1;
    decoded_ = readers::GlobalBuffer(rows * format_.width * format_.channels, readers::GlobalBuffer::Fill::None);
  }
  if (image_ && format_.layout == Layout::Truecolour)
    quantiser_.emplace(format_.width, format_.height, format_.channels,
                       IndexedPicture{image_.data() + packed_dib::kPixelOffset, stride_,
                                      reinterpret_cast<RGBQUAD*>(image_.data() + packed_dib::kColourTableOffset)});
  if (!image_ || (throughRows && !decoded_)) {
    Error("Out of Memory");
    return false;
  }
  return true;
}

BYTE* PngDecoder::BlockRow(std::size_t y) const {
  return image_.data() + packed_dib::kPixelOffset + (format_.height - 1 - y) * stride_;
}

// A plain picture's rows all pass through the one working row.
BYTE* PngDecoder::DecodedRow(std::size_t y) const {
  const std::size_t row = format_.passes > 1 ? y : 0;
  return decoded_.data() + row * format_.width * format_.channels;
}

// Interlaced pictures are read pass by pass into the same rows, which gather every pixel by
// the last pass; a row is taken as soon as it is whole. Every row of every pass keeps the
// caller's windows alive. False when working memory ran out.
bool PngDecoder::ReadRows() {
  const bool direct = format_.layout == Layout::Indexed;
  for (int pass = 0; pass < format_.passes; ++pass) {
    const bool whole = pass == format_.passes - 1;
    for (std::size_t y = 0; y < format_.height; ++y) {
      DispatchPendingMessages();
      BYTE* row = direct ? BlockRow(y) : DecodedRow(y);
      png_read_row(png_, row, nullptr);
      if (whole && !TakeRow(y, row)) return false;
    }
  }
  // A file must be whole: a missing end is as much damage as missing pixels.
  png_read_end(png_, nullptr);
  return true;
}

// A whole decoded row into the block (Indexed rows are there already).
bool PngDecoder::TakeRow(std::size_t y, const BYTE* decoded) {
  switch (format_.layout) {
    case Layout::Indexed:
      MarkTransparentGrey(BlockRow(y));
      return true;
    case Layout::GreyAlpha:
      ConvertGreyAlpha(decoded, BlockRow(y));
      return true;
    case Layout::Truecolour:
      return quantiser_->AddRow(decoded);
  }
  return false;
}

void PngDecoder::WriteHeader(DWORD colourCount) {
  BITMAPINFOHEADER header;
  header.biWidth = static_cast<std::int32_t>(format_.width);
  header.biHeight = static_cast<std::int32_t>(format_.height);
  header.biClrUsed = header.biClrImportant = colourCount;
  png_uint_32 x = 0, y = 0;
  int unit = PNG_RESOLUTION_UNKNOWN;
  if (png_get_pHYs(png_, info_, &x, &y, &unit) && unit == PNG_RESOLUTION_METER) {
    header.biXPelsPerMeter = static_cast<std::int32_t>(x);
    header.biYPelsPerMeter = static_cast<std::int32_t>(y);
  }
  std::memcpy(image_.data() + packed_dib::kHeaderOffset, &header, sizeof header);
}

// Fills the colour table (and, for truecolour pictures, the pixels); the number of colours, or
// 0 when working memory ran out.
DWORD PngDecoder::WriteColours() {
  auto* colours = reinterpret_cast<RGBQUAD*>(image_.data() + packed_dib::kColourTableOffset);
  if (format_.layout == Layout::Truecolour) return quantiser_->Finish();
  if (format_.colourType == PNG_COLOR_TYPE_PALETTE) return PaletteColours(colours);
  return GreyColours(colours);
}

// The file's palette; an entry that tRNS makes transparent becomes white.
DWORD PngDecoder::PaletteColours(RGBQUAD* colours) {
  png_colorp palette = nullptr;
  int count = 0;
  png_get_PLTE(png_, info_, &palette, &count);
  png_bytep alpha = nullptr;
  int alphaCount = 0;
  if (HasTransparency(png_, info_)) png_get_tRNS(png_, info_, &alpha, &alphaCount, nullptr);
  for (int i = 0; i < count; ++i) {
    const bool transparent = i < alphaCount && alpha[i] < kOpaqueFrom;
    colours[i] = transparent ? RGBQUAD{kWhite, kWhite, kWhite, 0}
                             : RGBQUAD{palette[i].blue, palette[i].green, palette[i].red, 0};
  }
  return static_cast<DWORD>(count);
}

// Every level of the decoded depth, evenly from black to white (16-bit samples are 8-bit now).
DWORD PngDecoder::GreyColours(RGBQUAD* colours) {
  const int levels = 1 << std::min(format_.bitDepth, 8);
  for (int i = 0; i < levels; ++i) {
    const auto grey = static_cast<BYTE>(i * 255 / (levels - 1));
    colours[i] = RGBQUAD{grey, grey, grey, 0};
  }
  return static_cast<DWORD>(levels);
}

// The transparent grey level's pixels take the top level, white.
void PngDecoder::MarkTransparentGrey(BYTE* row) const {
  const int top = (1 << format_.bitDepth) - 1;
  if (format_.transparentGrey < 0 || format_.transparentGrey >= top) return;
  const auto transparent = static_cast<BYTE>(format_.transparentGrey);
  for (std::size_t x = 0; x < format_.width; ++x)
    if (row[x] == transparent) row[x] = static_cast<BYTE>(top);
}

void PngDecoder::ConvertGreyAlpha(const BYTE* decoded, BYTE* row) const {
  for (std::size_t x = 0; x < format_.width; ++x, decoded += 2) row[x] = decoded[1] < kOpaqueFrom ? kWhite : decoded[0];
}

}  // namespace

HGLOBAL ReadPngFile(const char* path) {
  auto decoder = std::make_unique<PngDecoder>(path);
  return decoder->Decode();
}

}  // namespace pngpix
