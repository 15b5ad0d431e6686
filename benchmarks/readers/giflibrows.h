/* The GIF yardstick: giflib decoding a file's first image line by line (DGifGetLine) straight
 * into the rows of a PackedDib the size of the logical screen, as GIFPIX lays it out, and
 * decoding the later images' lines into a scratch row, as GIFPIX decodes and drops them. */
#ifndef PILVIKKO_BENCHMARKS_GIFLIBROWS_H
#define PILVIKKO_BENCHMARKS_GIFLIBROWS_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The block (malloc'd, the caller frees it), or NULL when giflib refuses the file. */
unsigned char* GiflibPackedDib(const char* path, size_t* size);

#ifdef __cplusplus
}
#endif

#endif
