#include "orviko/frames/layermerge.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "orviko/frames/colourtable.h"

namespace {

constexpr DWORD kMostColoursWithRoom = 239;
constexpr std::size_t kEntries = packed_dib::kColourEntries;

// Key tests by comparison rather than by table, so that a row is worked on many pixels at a
// time; an image with more key-coloured entries than this uses the table.
constexpr std::size_t kMostComparedKeys = 8;
// Likewise a layer is translated by comparison when it uses at most this many colours.
constexpr std::size_t kMostComparedColours = 8;

bool sameColour(const RGBQUAD& a, const RGBQUAD& b) {
  return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

// Pixels of the image whose colour is the key: every entry of the 256 counts, since a damaged
// image may use entries beyond its colour count (they are black).
std::vector<BYTE> keyEntries(const DibView& image, RGBQUAD key) {
  std::vector<BYTE> keys;
  for (std::size_t k = 0; k < kEntries; ++k)
    if (sameColour(image.colours[k], key)) keys.push_back(static_cast<BYTE>(k));
  return keys;
}

// Sixteen pixels at a time: the merges are a few byte operations per pixel, and the frames
// are many.
using Bytes16 = BYTE __attribute__((vector_size(16)));
constexpr int kChunk = sizeof(Bytes16);

Bytes16 load(const BYTE* bytes) {
  Bytes16 v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

void store(BYTE* bytes, Bytes16 v) { std::memcpy(bytes, &v, sizeof v); }

Bytes16 broadcastByte(BYTE value) { return Bytes16{} + value; }

// mask[x] = 0xFF where row[x] is one of `keys`.
void keyMask(const BYTE* row, int width, const std::vector<BYTE>& keys, BYTE* mask) {
  if (keys.size() > kMostComparedKeys) {
    std::array<BYTE, kEntries> isKey{};
    for (BYTE key : keys) isKey[key] = 0xFF;
    for (int x = 0; x < width; ++x) mask[x] = isKey[row[x]];
    return;
  }
  Bytes16 broadcast[kMostComparedKeys];
  for (std::size_t k = 0; k < keys.size(); ++k) broadcast[k] = broadcastByte(keys[k]);
  int x = 0;
  for (; x + kChunk <= width; x += kChunk) {
    const Bytes16 pixels = load(row + x);
    Bytes16 found{};
    for (std::size_t k = 0; k < keys.size(); ++k) found |= reinterpret_cast<Bytes16>(pixels == broadcast[k]);
    store(mask + x, found);
  }
  for (; x < width; ++x)
    mask[x] = std::find(keys.begin(), keys.end(), row[x]) != keys.end() ? 0xFF : 0;
}

// target[x] = mask[x] ? source[x] : target[x].
void blend(BYTE* target, const BYTE* source, const BYTE* mask, int width) {
  int x = 0;
  for (; x + kChunk <= width; x += kChunk) {
    const Bytes16 m = load(mask + x);
    store(target + x, (load(source + x) & m) | (load(target + x) & ~m));
  }
  for (; x < width; ++x) target[x] = mask[x] ? source[x] : target[x];
}

}  // namespace

void AddStandardColours(const DibView& image) {
  BITMAPINFOHEADER& header = *image.header;
  if (header.biClrUsed > kMostColoursWithRoom) return;
  std::copy(kStandardColours.begin(), kStandardColours.end(), image.colours + header.biClrUsed);
  header.biClrUsed += kStandardColours.size();
  header.biClrImportant = header.biClrUsed;
}

bool LayerMapping::preparedFor(const DibView& layer, const DibView& image, RGBQUAD key) const {
  return layer_ == layer.pixels && tableColours_ == image.header->biClrUsed &&
         sameColour(key_, key) &&
         std::equal(table_.begin(), table_.end(), image.colours,
                    [](const RGBQUAD& a, const RGBQUAD& b) { return sameColour(a, b); });
}

void LayerMapping::Prepare(const DibView& layer, const DibView& image, RGBQUAD key) {
  if (preparedFor(layer, image, key)) return;
  const bool newLayer = layer_ != layer.pixels;
  if (newLayer) findUsedColours(layer);
  if (newLayer || !sameColour(key_, key)) markShownPixels(layer, key);
  // Each colour the layer uses goes to its nearest frame colour. Frames with tables of their
  // own often still give the same translation, and then the translated pixels stay.
  Translation translation{};
  for (std::size_t k = 0; k < kEntries; ++k) {
    if (!used_[k]) continue;
    const RGBQUAD& c = layer.colours[k];
    translation[k] =
        static_cast<BYTE>(NearestColour(image.colours, image.ColourCount(), c.rgbRed, c.rgbGreen, c.rgbBlue));
  }
  if (newLayer || translation != translation_) translatePixels(layer, translation);
  layer_ = layer.pixels;
  std::copy_n(image.colours, kEntries, table_.begin());
  tableColours_ = image.header->biClrUsed;
  key_ = key;
}

void LayerMapping::findUsedColours(const DibView& layer) {
  used_.fill(false);
  for (int y = 0; y < layer.height; ++y) {
    const BYTE* row = layer.Row(y);
    for (int x = 0; x < layer.width; ++x) used_[row[x]] = true;
  }
  width_ = layer.width;
  height_ = layer.height;
  pixels_.resize(static_cast<std::size_t>(width_) * height_);
  shows_.resize(pixels_.size());
}

// Which pixels show depends on the layer and the key alone, not on the frame.
void LayerMapping::markShownPixels(const DibView& layer, RGBQUAD key) {
  std::array<BYTE, kEntries> shows{};
  for (std::size_t k = 0; k < kEntries; ++k) shows[k] = sameColour(layer.colours[k], key) ? 0 : 0xFF;
  for (int y = 0; y < height_; ++y) {
    const BYTE* row = layer.Row(y);
    BYTE* visible = shows_.data() + static_cast<std::size_t>(y) * width_;
    for (int x = 0; x < width_; ++x) visible[x] = shows[row[x]];
  }
}

// A layer of few colours (a map, a grid) is translated by comparison, many pixels at a time,
// which keeps a frame with a table of its own almost as cheap as one that shares the table.
void LayerMapping::translatePixels(const DibView& layer, const Translation& translation) {
  translation_ = translation;
  struct Compared {
    Bytes16 colour;
    Bytes16 translated;
  };
  std::vector<Compared> colours;
  for (std::size_t k = 0; k < kEntries; ++k)
    if (used_[k]) colours.push_back({broadcastByte(static_cast<BYTE>(k)), broadcastByte(translation[k])});
  const bool compared = colours.size() <= kMostComparedColours;
  for (int y = 0; y < height_; ++y) {
    const BYTE* row = layer.Row(y);
    BYTE* mapped = pixels_.data() + static_cast<std::size_t>(y) * width_;
    int x = 0;
    for (; compared && x + kChunk <= width_; x += kChunk) {
      const Bytes16 pixels = load(row + x);
      Bytes16 out{};
      for (const Compared& c : colours) out |= reinterpret_cast<Bytes16>(pixels == c.colour) & c.translated;
      store(mapped + x, out);
    }
    for (; x < width_; ++x) mapped[x] = translation[row[x]];
  }
}

// Both layers are aligned with the frame at their top-left corners; only the part that both
// pictures cover is merged.
void MergeBackground(const DibView& image, const LayerMapping& background, RGBQUAD key) {
  const std::vector<BYTE> keys = keyEntries(image, key);
  if (keys.empty()) return;
  const int width = std::min(image.width, background.Width());
  const int height = std::min(image.height, background.Height());
  std::vector<BYTE> mask(static_cast<std::size_t>(std::max(width, 0)));
  for (int y = 0; y < height; ++y) {
    BYTE* row = image.Row(y);
    keyMask(row, width, keys, mask.data());
    blend(row, background.Pixels(y), mask.data(), width);
  }
}

void MergeOverlay(const DibView& image, const LayerMapping& overlay) {
  const int width = std::min(image.width, overlay.Width());
  const int height = std::min(image.height, overlay.Height());
  for (int y = 0; y < height; ++y) blend(image.Row(y), overlay.Pixels(y), overlay.Shows(y), width);
}
