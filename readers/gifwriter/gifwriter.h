// The package's GIF encoder: pictures of palette indices into GIF89a files, LZW-compressed and
// not interlaced. One picture with a global colour table, or an animation that loops for ever.
#pragma once

#include <cstdint>
#include <vector>

#include "readers/gifwriter/indexedimage.h"

namespace gifwriter {

using Bytes = std::vector<std::uint8_t>;

// The bytes of a GIF89a file holding `image` alone, with its colours as the global table.
Bytes EncodeGif(const IndexedImage& image);

// An animation written one frame at a time, so that the caller can show its progress, stop
// between frames and write the bytes out as they come. Every frame covers the whole logical
// screen, whose size is the first frame's. The first frame's colours become the global colour
// table; a later frame whose colours differ gets its own local table. The file carries the
// looping extension with a count of 0, so decoders play it again and again.
class GifAnimation {
 public:
  // Adds a frame shown for `delay` hundredths of a second (0 ... 65535). False, with nothing
  // added, for a frame without pixels, with more than 256 colours, with fewer pixels than its
  // size asks, or of another size than the first frame, and after Finish.
  bool AddFrame(const IndexedImage& frame, int delay);
  // Ends the file (the trailer); a file without frames stays empty.
  void Finish();
  // The bytes made since the last call: the header, the screen, the global table and the
  // looping extension come with the first frame, the trailer with Finish.
  Bytes TakeBytes();

  int FrameCount() const { return frames_; }

 private:
  int width_{0};
  int height_{0};
  std::vector<Rgb> globalTable_;  // 2^n entries
  int frames_{0};
  bool finished_{false};
  Bytes pending_;
};

}  // namespace gifwriter
