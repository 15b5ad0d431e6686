/* gifrows FILE OUT: the whole-process GIF yardstick. It makes of FILE what readimage makes of
 * it through GIFPIX (the first image's PackedDib, decoded by giflib straight into its rows) and
 * writes the block to OUT as readimage does. Exit status 0 with an image, 1 without. */
#include <stdio.h>
#include <stdlib.h>

#include "benchmarks/readers/giflibrows.h"

int main(int argc, char** argv) {
  if (argc != 3) return 1;
  size_t size = 0;
  unsigned char* block = GiflibPackedDib(argv[1], &size);
  if (!block) return 1;
  FILE* out = fopen(argv[2], "wb");
  int written = out && fwrite(block, 1, size, out) == size;
  if (out) written = fclose(out) == 0 && written;
  free(block);
  return written ? 0 : 1;
}
