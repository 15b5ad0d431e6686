// The steps that prepare a decoded frame: the standard colours behind the image's own, and the
// merges of the series' background and overlay layers through a key colour.
#pragma once

#include <array>
#include <vector>

#include "orviko/frames/dibview.h"

// With at most 239 colours, appends the sixteen standard colours and makes them all important;
// with 240 or more the colour table stays as the reader left it.
void AddStandardColours(const DibView& image);

// A layer's pixels translated into the colours of a frame's table (each layer colour to the
// frame's nearest colour), with a mask of the pixels that are not of the key colour. The
// frames of a series mostly share one colour table, so the translation is made once and kept
// until a frame with another table or key comes; even then the layer's pixels are translated
// anew only when one of the colours it uses maps elsewhere.
class LayerMapping {
 public:
  void Prepare(const DibView& layer, const DibView& image, RGBQUAD key);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Row y from the top: the layer's pixels as indexes into the frame's table, and 0xFF where
  // the layer pixel is not of the key colour (0 where it is).
  const BYTE* Pixels(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const BYTE* Shows(int y) const { return shows_.data() + static_cast<std::size_t>(y) * width_; }

 private:
  using Translation = std::array<BYTE, packed_dib::kColourEntries>;

  bool preparedFor(const DibView& layer, const DibView& image, RGBQUAD key) const;
  void findUsedColours(const DibView& layer);
  void markShownPixels(const DibView& layer, RGBQUAD key);
  void translatePixels(const DibView& layer, const Translation& translation);

  const BYTE* layer_{nullptr};
  std::array<bool, packed_dib::kColourEntries> used_{};  // the layer's colours that its pixels use
  Translation translation_{};
  std::array<RGBQUAD, packed_dib::kColourEntries> table_{};
  DWORD tableColours_{0};
  RGBQUAD key_{};
  int width_{0};
  int height_{0};
  std::vector<BYTE> pixels_;
  std::vector<BYTE> shows_;
};

// Where the image's pixel has the key colour, the background's pixel shows through.
void MergeBackground(const DibView& image, const LayerMapping& background, RGBQUAD key);
// Every overlay pixel that does not have the key colour is laid over the image.
void MergeOverlay(const DibView& image, const LayerMapping& overlay);
