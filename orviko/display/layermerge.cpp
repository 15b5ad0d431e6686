#include "orviko/display/layermerge.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "orviko/display/colourtable.h"

namespace {

constexpr DWORD kMostColoursWithRoom = 239;
constexpr std::size_t kEntries = packed_dib::kColourEntries;

// Key tests by comparison rather than by table, so that a row is worked on many pixels at a
// time; an image with more key-coloured entries than this uses the table.
constexpr std::size_t kMostComparedKeys = 8;

bool SameColour(const RGBQUAD& a, const RGBQUAD& b) {
  return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

// Pixels of the image whose colour is the key: every entry of the 256 counts, since a damaged
// image may use entries beyond its colour count (they are black).
std::vector<BYTE> KeyEntries(const DibView& image, RGBQUAD key) {
  std::vector<BYTE> keys;
  for (std::size_t k = 0; k < kEntries; ++k)
    if (SameColour(image.colours[k], key)) keys.push_back(static_cast<BYTE>(k));
  return keys;
}

// Sixteen pixels at a time: the merges are a few byte operations per pixel, and the frames
// are many.
using Bytes16 = BYTE __attribute__((vector_size(16)));
constexpr int kChunk = sizeof(Bytes16);

Bytes16 Load(const BYTE* bytes) {
  Bytes16 v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

void Store(BYTE* bytes, Bytes16 v) { std::memcpy(bytes, &v, sizeof v); }

// mask[x] = 0xFF where row[x] is one of `keys`.
void KeyMask(const BYTE* row, int width, const std::vector<BYTE>& keys, BYTE* mask) {
  if (keys.size() > kMostComparedKeys) {
    std::array<BYTE, kEntries> isKey{};
    for (BYTE key : keys) isKey[key] = 0xFF;
    for (int x = 0; x < width; ++x) mask[x] = isKey[row[x]];
    return;
  }
  int x = 0;
  for (; x + kChunk <= width; x += kChunk) {
    const Bytes16 pixels = Load(row + x);
    Bytes16 found{};
    for (BYTE key : keys) found |= reinterpret_cast<Bytes16>(pixels == (Bytes16{} + key));
    Store(mask + x, found);
  }
  for (; x < width; ++x)
    mask[x] = std::find(keys.begin(), keys.end(), row[x]) != keys.end() ? 0xFF : 0;
}

// target[x] = mask[x] ? source[x] : target[x].
void Blend(BYTE* target, const BYTE* source, const BYTE* mask, int width) {
  int x = 0;
  for (; x + kChunk <= width; x += kChunk) {
    const Bytes16 m = Load(mask + x);
    Store(target + x, (Load(source + x) & m) | (Load(target + x) & ~m));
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

bool LayerMapping::PreparedFor(const DibView& layer, const DibView& image, RGBQUAD key) const {
  return layer_ == layer.pixels && tableColours_ == image.header->biClrUsed &&
         SameColour(key_, key) &&
         std::equal(table_.begin(), table_.end(), image.colours,
                    [](const RGBQUAD& a, const RGBQUAD& b) { return SameColour(a, b); });
}

void LayerMapping::Prepare(const DibView& layer, const DibView& image, RGBQUAD key) {
  if (PreparedFor(layer, image, key)) return;
  // Per layer colour: its nearest frame colour in the low byte, 0xFF in the high byte when it
  // shows (is not the key colour).
  std::array<std::uint16_t, kEntries> translation{};
  for (std::size_t k = 0; k < kEntries; ++k) {
    const RGBQUAD& c = layer.colours[k];
    const int nearest =
        NearestColour(image.colours, image.ColourCount(), c.rgbRed, c.rgbGreen, c.rgbBlue);
    translation[k] = static_cast<std::uint16_t>(nearest | (SameColour(c, key) ? 0 : 0xFF00));
  }
  width_ = layer.width;
  height_ = layer.height;
  pixels_.resize(static_cast<std::size_t>(width_) * height_);
  shows_.resize(pixels_.size());
  for (int y = 0; y < height_; ++y) {
    const BYTE* row = layer.Row(y);
    BYTE* mapped = pixels_.data() + static_cast<std::size_t>(y) * width_;
    BYTE* visible = shows_.data() + static_cast<std::size_t>(y) * width_;
    for (int x = 0; x < width_; ++x) {
      const std::uint16_t t = translation[row[x]];
      mapped[x] = static_cast<BYTE>(t);
      visible[x] = static_cast<BYTE>(t >> 8);
    }
  }
  layer_ = layer.pixels;
  std::copy_n(image.colours, kEntries, table_.begin());
  tableColours_ = image.header->biClrUsed;
  key_ = key;
}

// Both layers are aligned with the frame at their top-left corners; only the part that both
// pictures cover is merged.
void MergeBackground(const DibView& image, const LayerMapping& background, RGBQUAD key) {
  const std::vector<BYTE> keys = KeyEntries(image, key);
  if (keys.empty()) return;
  const int width = std::min(image.width, background.Width());
  const int height = std::min(image.height, background.Height());
  std::vector<BYTE> mask(static_cast<std::size_t>(std::max(width, 0)));
  for (int y = 0; y < height; ++y) {
    BYTE* row = image.Row(y);
    KeyMask(row, width, keys, mask.data());
    Blend(row, background.Pixels(y), mask.data(), width);
  }
}

void MergeOverlay(const DibView& image, const LayerMapping& overlay) {
  const int width = std::min(image.width, overlay.Width());
  const int height = std::min(image.height, overlay.Height());
  for (int y = 0; y < height; ++y) Blend(image.Row(y), overlay.Pixels(y), overlay.Shows(y), width);
}
