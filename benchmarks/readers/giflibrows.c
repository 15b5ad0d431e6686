/*
 * Reads a GIF record by record and turns its first image into one zeroed block holding a 40-byte
 * header, a colour table and bottom-up 8-bit rows. GiflibPackedDib runs the loop: extensions are
 * drained, and each image's rows go through DecodeRows, which asks NextRow where the next stored
 * line belongs. Later images are decoded too, so an error in one of them discards the block.
 */
#include "benchmarks/readers/giflibrows.h"

#include <gif_lib.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

/* Pixels start at 40 + 4 * 256 = 1064 however few colours the map has; unused entries stay zero. */
enum { kPixelOffset = 1064, kColourTableOffset = 40 };

/* The interlace passes: first row and step. */
static const int kPassFirst[4] = {0, 4, 2, 1};
static const int kPassStep[4] = {8, 8, 4, 2};

static void PutLe16(unsigned char* at, unsigned value) {
  at[0] = (unsigned char)value;
  at[1] = (unsigned char)(value >> 8);
}

static void PutLe32(unsigned char* at, uint32_t value) {
  PutLe16(at, value & 0xFFFF);
  PutLe16(at + 2, value >> 16);
}

static void WriteHeader(unsigned char* block, const GifFileType* gif, const ColorMapObject* map) {
  const int colours = map ? map->ColorCount : 0;
  PutLe32(block, 40);
  PutLe32(block + 4, (uint32_t)gif->SWidth);
  PutLe32(block + 8, (uint32_t)gif->SHeight);
  PutLe16(block + 12, 1);
  PutLe16(block + 14, 8);
  PutLe32(block + 32, (uint32_t)colours);
  PutLe32(block + 36, (uint32_t)colours);
  for (int i = 0; i < colours && i < 256; ++i) {
    unsigned char* entry = block + kColourTableOffset + 4 * i;
    entry[0] = map->Colors[i].Blue;
    entry[1] = map->Colors[i].Green;
    entry[2] = map->Colors[i].Red;
  }
}

/* The image rows in the order the file stores them; -1 after the last. */
static int NextRow(int row, int height, int interlaced, int* pass) {
  if (!interlaced) return row + 1 < height ? row + 1 : -1;
  row += kPassStep[*pass];
  /* A loop, since a low image can have empty passes: with height 3, row 8 leads to 4, which is
     also outside, and then to 2. */
  while (row >= height) {
    if (++*pass == 4) return -1;
    row = kPassFirst[*pass];
  }
  return row;
}

/* Lines that fit the screen go straight to their place in the block; the rest (rows below
 * the screen, images wider than it) through the scratch row. */
static int DecodeRows(GifFileType* gif, unsigned char* block, unsigned char* scratch, int wanted) {
  const size_t width = (size_t)gif->SWidth, height = (size_t)gif->SHeight;
  /* Rows are padded to a multiple of four bytes, so a width of 641 takes 644. */
  const size_t stride = (width + 3) & ~(size_t)3;
  const int imageWidth = gif->Image.Width, imageHeight = gif->Image.Height;
  int pass = 0;
  for (int row = imageHeight > 0 ? 0 : -1; row >= 0; row = NextRow(row, imageHeight, gif->Image.Interlace, &pass)) {
    unsigned char* place = block + kPixelOffset + stride * (height - 1 - (size_t)row);
    const int direct = wanted && (size_t)row < height && (size_t)imageWidth <= width;
    if (DGifGetLine(gif, direct ? place : scratch, imageWidth) == GIF_ERROR) return 0;
    /* Only an image wider than the screen gets here, so scratch holds at least width pixels; the
       excess on the right is dropped. */
    if (wanted && !direct && (size_t)row < height) memcpy(place, scratch, width);
  }
  return 1;
}

static int SkipExtension(GifFileType* gif) {
  int code = 0;
  GifByteType* data = NULL;
  if (DGifGetExtension(gif, &code, &data) == GIF_ERROR) return 0;
  /* The remaining sub-blocks must be read before giflib can find the next record. */
  while (data)
    if (DGifGetExtensionNext(gif, &data) == GIF_ERROR) return 0;
  return 1;
}

unsigned char* GiflibPackedDib(const char* path, size_t* size) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path, &error);
  if (!gif) return NULL;
  const size_t stride = ((size_t)gif->SWidth + 3) & ~(size_t)3;
  *size = kPixelOffset + stride * (size_t)gif->SHeight;
  unsigned char* block = calloc(1, *size);
  unsigned char* scratch = NULL;
  int images = 0, ok = block != NULL;
  GifRecordType type = UNDEFINED_RECORD_TYPE;
  while (ok && type != TERMINATE_RECORD_TYPE) {
    ok = DGifGetRecordType(gif, &type) != GIF_ERROR;
    if (!ok) break;
    if (type == EXTENSION_RECORD_TYPE) {
      ok = SkipExtension(gif);
    } else if (type == IMAGE_DESC_RECORD_TYPE) {
      ok = DGifGetImageDesc(gif) != GIF_ERROR;
      if (!ok) break;
      free(scratch);
      /* The extra byte keeps a zero width from asking for malloc(0), whose NULL would pass for a
         failure. */
      scratch = malloc((size_t)gif->Image.Width + 1);
      if (images == 0) WriteHeader(block, gif, gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap);
      ok = scratch && DecodeRows(gif, block, scratch, images++ == 0);
    }
  }
  free(scratch);
  DGifCloseFile(gif, &error);
  if (ok && images > 0) return block;
  free(block);
  return NULL;
}
