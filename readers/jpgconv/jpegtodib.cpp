#include "readers/jpgconv/jpegtodib.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

// libjpeg's header expects the standard types to be declared before it.
#include <jpeglib.h>

#include "platform/core/messages.h"
#include "readers/imagereader.h"

namespace jpgconv {

namespace {

constexpr int kDotsPerCentimetre = 2;  // JFIF density unit
constexpr JDIMENSION kRowsPerRead = 16;
// Every scan makes the decoder go over the whole picture once more, and a file may hold any
// number: a megabyte of repeated refinement scans kept the viewer for 14 seconds. No encoder
// writes more than a few dozen (the library's own scripts ten; a script that gives each of the
// 64 coefficients of three components a scan of its own about 200), so a file with more than
// this many is refused. At the largest picture the buffer holds, this many cost 0.1 s when
// they are small refinements, 0.9 s when each carries 70 kB of data.
constexpr int kMostScans = 500;

// The library's standard error manager with its fatal-error exit and message output replaced:
// messages go to the log, and a fatal error returns to DecodeJpegToDib instead of ending the
// program, so the caller can still report the failure.
struct ErrorManager {
  jpeg_error_mgr library;  // first: the library sees only this part
  std::jmp_buf exitPoint;
  const MessageLog* log{nullptr};
};

ErrorManager& ErrorsOf(j_common_ptr cinfo) { return *reinterpret_cast<ErrorManager*>(cinfo->err); }

void WriteLibraryMessage(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  ErrorsOf(cinfo).log->Write(text);
}

[[noreturn]] void ExitOnLibraryError(j_common_ptr cinfo) {
  WriteLibraryMessage(cinfo);
  std::longjmp(ErrorsOf(cinfo).exitPoint, 1);
}

// A fatal message of our own, handled like the library's.
[[noreturn]] void Fail(j_decompress_ptr cinfo, const char* text) {
  ErrorManager& errors = ErrorsOf(reinterpret_cast<j_common_ptr>(cinfo));
  errors.log->Write(text);
  std::longjmp(errors.exitPoint, 1);
}

// The library's progress monitor runs before each step of reading the input: the scan count is
// checked before the first row of a scan too many is decoded.
void RefuseTooManyScans(j_common_ptr cinfo) {
  const auto decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (decompress->input_scan_number > kMostScans) {
    char text[JMSG_LENGTH_MAX];
    std::snprintf(text, sizeof text, "Too many scans (more than %d)", kMostScans);
    Fail(decompress, text);
  }
}

void ApplyOptions(j_decompress_ptr cinfo, const JpegOptions& options) {
  cinfo->quantize_colors = TRUE;
  cinfo->desired_number_of_colors = options.colors;
  if (options.grayScale) cinfo->out_color_space = JCS_GRAYSCALE;
  cinfo->dct_method = options.fastDct ? JDCT_IFAST : JDCT_ISLOW;
  switch (options.dither) {
    case 1: cinfo->dither_mode = JDITHER_FS; break;
    case 2: cinfo->dither_mode = JDITHER_ORDERED; break;
    default: cinfo->dither_mode = JDITHER_NONE; break;
  }
  cinfo->do_fancy_upsampling = options.smooth ? TRUE : FALSE;
  cinfo->two_pass_quantize = options.onePass ? FALSE : TRUE;
}

// DibMemoryDest, the output module: the PackedDib is built in place in the transfer buffer,
// each row at its final bottom-up position, so the image is copied only once more, by JPGPIX.
struct DibMemoryDest {
  BYTE* block{nullptr};
  std::size_t rowWidth{0};
  std::size_t stride{0};
  DWORD total{0};
};

// Both buffer checks come before decoding starts: an image that cannot be delivered costs no
// decoding time (a huge one no memory either).
DibMemoryDest SetUpDibMemoryDest(j_decompress_ptr cinfo, readers::TransferBuffer& transfer) {
  if (cinfo->out_color_space != JCS_GRAYSCALE && cinfo->out_color_space != JCS_RGB)
    Fail(cinfo, "BMP output must be grayscale or RGB");
  jpeg_calc_output_dimensions(cinfo);
  DibMemoryDest dest;
  dest.rowWidth = static_cast<std::size_t>(cinfo->output_width) * static_cast<std::size_t>(cinfo->output_components);
  dest.stride = static_cast<std::size_t>(packed_dib::Stride(dest.rowWidth));
  const std::uint64_t total = packed_dib::kPixelOffset + std::uint64_t{dest.stride} * cinfo->output_height;
  if (transfer.Size() < total) Fail(cinfo, "Memory buffer too small");
  dest.block = transfer.Map(static_cast<std::size_t>(total));
  if (!dest.block) Fail(cinfo, "No memory buffer?");
  dest.total = static_cast<DWORD>(total);
  return dest;
}

BYTE* RowAddress(j_decompress_ptr cinfo, const DibMemoryDest& dest, JDIMENSION row) {
  return dest.block + packed_dib::kPixelOffset + dest.stride * (cinfo->output_height - 1 - row);
}

void ReadRows(j_decompress_ptr cinfo, const DibMemoryDest& dest) {
  while (cinfo->output_scanline < cinfo->output_height) {
    const JDIMENSION wanted = std::min(kRowsPerRead, cinfo->output_height - cinfo->output_scanline);
    JSAMPROW rows[kRowsPerRead];
    for (JDIMENSION i = 0; i < wanted; ++i) rows[i] = RowAddress(cinfo, dest, cinfo->output_scanline + i);
    const JDIMENSION got = jpeg_read_scanlines(cinfo, rows, wanted);
    if (got == 0) break;  // only a suspending data source returns nothing; ours never does
    for (JDIMENSION i = 0; i < got; ++i) {
      DispatchPendingMessages();
      std::memset(rows[i] + dest.rowWidth, 0, dest.stride - dest.rowWidth);
    }
  }
}

// Pixels per metre from a JFIF density in dots per centimetre, kept to 16 bits as always.
std::int32_t PelsPerMeter(UINT16 dotsPerCentimetre) {
  return static_cast<std::uint16_t>(dotsPerCentimetre * 100u);
}

void FinishDibMemoryDest(j_decompress_ptr cinfo, const DibMemoryDest& dest) {
  BITMAPINFOHEADER header;
  header.biWidth = static_cast<std::int32_t>(cinfo->output_width);
  header.biHeight = static_cast<std::int32_t>(cinfo->output_height);
  if (cinfo->density_unit == kDotsPerCentimetre) {
    header.biXPelsPerMeter = PelsPerMeter(cinfo->X_density);
    header.biYPelsPerMeter = PelsPerMeter(cinfo->Y_density);
  }
  const int colours = std::clamp(cinfo->actual_number_of_colors, 0, static_cast<int>(packed_dib::kColourEntries));
  header.biClrUsed = header.biClrImportant = static_cast<DWORD>(colours);
  std::memcpy(dest.block + packed_dib::kHeaderOffset, &header, sizeof header);

  auto* table = reinterpret_cast<RGBQUAD*>(dest.block + packed_dib::kColourTableOffset);
  const bool grey = cinfo->out_color_components == 1;
  for (int i = 0; i < colours; ++i) {
    const BYTE red = cinfo->colormap[0][i];
    table[i] = grey ? RGBQUAD{red, red, red, 0}
                    : RGBQUAD{cinfo->colormap[2][i], cinfo->colormap[1][i], red, 0};
  }
  std::fill(table + colours, table + packed_dib::kColourEntries, RGBQUAD{});
}

}  // namespace

DecodeOutcome DecodeJpegToDib(std::FILE* jpeg, const JpegOptions& options,
                              readers::TransferBuffer& transfer, const MessageLog& log,
                              const std::function<void(DWORD bytes)>& imageReady) {
  jpeg_decompress_struct cinfo{};
  ErrorManager errors;
  cinfo.err = jpeg_std_error(&errors.library);
  errors.library.error_exit = ExitOnLibraryError;
  errors.library.output_message = WriteLibraryMessage;
  // The trace level is set before the header is read, so that its trace lines reach the log.
  errors.library.trace_level = options.trace;
  errors.log = &log;
  if (setjmp(errors.exitPoint)) {
    jpeg_destroy_decompress(&cinfo);
    return DecodeOutcome{true, errors.library.num_warnings != 0};
  }
  jpeg_create_decompress(&cinfo);
  jpeg_progress_mgr progress{};
  progress.progress_monitor = RefuseTooManyScans;
  cinfo.progress = &progress;
  jpeg_stdio_src(&cinfo, jpeg);
  jpeg_read_header(&cinfo, TRUE);
  ApplyOptions(&cinfo, options);
  const DibMemoryDest dest = SetUpDibMemoryDest(&cinfo, transfer);
  jpeg_start_decompress(&cinfo);
  ReadRows(&cinfo, dest);
  FinishDibMemoryDest(&cinfo, dest);
  imageReady(dest.total);
  jpeg_finish_decompress(&cinfo);
  const bool warnings = errors.library.num_warnings != 0;
  jpeg_destroy_decompress(&cinfo);
  return DecodeOutcome{false, warnings};
}

}  // namespace jpgconv
