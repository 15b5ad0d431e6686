#include "readers/pngpix/colourquantiser.h"

#include <libimagequant.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "platform/core/messages.h"

namespace pngpix {

namespace {

// A colour key is red, green and blue with `shift` low bits dropped from each, in 24 bits.
using Key = std::uint32_t;
constexpr Key kWhiteKey = 0xFFFFFF;
// Transparent pixels must come out exactly white, whatever the resolution of the keys, so
// above shift 0 they have a key of their own.
constexpr Key kTransparentKey = Key{1} << 24;

// Pixels carry 16-bit entry numbers: a picture is keyed at the finest resolution that leaves
// at most this many different keys. Five bits a channel (shift 3) always fit.
constexpr std::size_t kMaxEntries = 65535;
constexpr int kCoarsestEntryShift = 3;
// The quantiser works on a histogram of at most this many colours, merged from the entries:
// more costs time without making the palette visibly better, and above about 2000 colours the
// library starts threads, which a plug-in running in the caller's one thread must not do.
constexpr std::size_t kMaxHistogramColours = 1500;
constexpr int kQuantiserSpeed = 10;
constexpr int kMaxColours = 256;

struct Colour {
  int red{0};
  int green{0};
  int blue{0};
};

Colour KeyColour(Key key, int shift) {
  if (key == kTransparentKey) return {255, 255, 255};
  // The middle of the cell the key stands for.
  const int half = shift > 0 ? 1 << (shift - 1) : 0;
  return {static_cast<int>((key >> 16) & 0xFF) << shift | half, static_cast<int>((key >> 8) & 0xFF) << shift | half,
          static_cast<int>(key & 0xFF) << shift | half};
}

Key Coarser(Key key, int by) {
  if (key == kTransparentKey) return key;
  const Key perChannel = (Key{0xFF} >> by) * 0x010101;
  return (key >> by) & perChannel;
}

// Keys in order of first appearance, with their pixel counts; an open-addressing index (the
// key and its entry number side by side in each slot) finds a key's entry number.
class KeyTable {
 public:
  explicit KeyTable(std::size_t maxEntries) : maxEntries_(maxEntries) { slots_.assign(kFirstSlots, Slot{}); }
  // The key's entry number, a new one for a new key; nullopt when the table is full.
  std::optional<std::uint16_t> Find(Key key) {
    for (std::size_t slot = Hash(key) & mask();; slot = (slot + 1) & mask()) {
      Slot& held = slots_[slot];
      if (held.keyPlusOne == key + 1) return held.entry;
      if (held.keyPlusOne != 0) continue;
      if (keys_.size() == maxEntries_) return std::nullopt;
      held = {key + 1, static_cast<std::uint16_t>(keys_.size())};
      keys_.push_back(key);
      counts_.push_back(0);
      if (2 * keys_.size() > slots_.size()) Grow();
      return static_cast<std::uint16_t>(keys_.size() - 1);
    }
  }
  bool Contains(Key key) const {
    for (std::size_t slot = Hash(key) & mask();; slot = (slot + 1) & mask()) {
      if (slots_[slot].keyPlusOne == key + 1) return true;
      if (slots_[slot].keyPlusOne == 0) return false;
    }
  }
  std::size_t size() const { return keys_.size(); }
  Key key(std::size_t entry) const { return keys_[entry]; }
  std::uint32_t& count(std::size_t entry) { return counts_[entry]; }

 private:
  struct Slot {
    Key keyPlusOne{0};  // 0 for a free slot
    std::uint16_t entry{0};
  };
  // Most pictures have few keys: the index starts small and doubles when half full.
  static constexpr std::size_t kFirstSlots = 1024;
  static std::size_t Hash(Key key) { return (key * 0x9E3779B1u) >> 12; }
  std::size_t mask() const { return slots_.size() - 1; }
  void Grow() {
    std::vector<Slot> old(2 * slots_.size(), Slot{});
    old.swap(slots_);
    for (const Slot& held : old) {
      if (held.keyPlusOne == 0) continue;
      std::size_t slot = Hash(held.keyPlusOne - 1) & mask();
      while (slots_[slot].keyPlusOne != 0) slot = (slot + 1) & mask();
      slots_[slot] = held;
    }
  }

  std::size_t maxEntries_;
  std::vector<Slot> slots_;
  std::vector<Key> keys_;
  std::vector<std::uint32_t> counts_;
};

// Every pixel's entry number at one key resolution.
struct KeyedPicture {
  int shift{0};
  std::vector<std::uint16_t> entries;  // one per pixel, rows top first
  KeyTable table{kMaxEntries};
  // White, the layer key, must stay exact where pixels are transparent (or white already).
  bool keepsWhite{false};
};

Key PixelKey(const BYTE* pixel, std::size_t channels, int shift) {
  if (channels == 4 && pixel[3] < kOpaqueFrom) return shift == 0 ? kWhiteKey : kTransparentKey;
  return (Key{pixel[0]} >> shift) << 16 | (Key{pixel[1]} >> shift) << 8 | Key{pixel[2]} >> shift;
}

// False when the picture has more different keys than entries can number. Weather pictures are
// smooth, so a pixel's key is most often its left or upper neighbour's: the table is asked only
// when it is neither, and counts go by runs.
bool KeyPixels(const TruecolourPicture& in, KeyedPicture& keyed) {
  std::vector<Key> above(in.width, ~Key{0});
  std::uint16_t* entry = keyed.entries.data();
  Key lastKey = ~Key{0};
  std::uint16_t lastEntry = 0;
  std::uint32_t run = 0;
  for (std::size_t y = 0; y < in.height; ++y) {
    DispatchPendingMessages();
    const BYTE* pixel = in.pixels + y * in.width * in.channels;
    for (std::size_t x = 0; x < in.width; ++x, pixel += in.channels, ++entry) {
      const Key key = PixelKey(pixel, in.channels, keyed.shift);
      if (key != lastKey) {
        std::uint16_t found = 0;
        if (key == above[x]) {
          found = entry[-static_cast<std::ptrdiff_t>(in.width)];
        } else if (const std::optional<std::uint16_t> fresh = keyed.table.Find(key)) {
          found = *fresh;
        } else {
          return false;
        }
        if (run > 0) keyed.table.count(lastEntry) += run;
        lastKey = key;
        lastEntry = found;
        run = 0;
      }
      above[x] = key;
      *entry = lastEntry;
      ++run;
    }
  }
  if (run > 0) keyed.table.count(lastEntry) += run;
  keyed.keepsWhite = keyed.table.Contains(kTransparentKey) || (keyed.shift == 0 && keyed.table.Contains(kWhiteKey));
  return true;
}

std::unique_ptr<KeyedPicture> KeyAtFinestResolution(const TruecolourPicture& in) {
  for (int shift = 0;; ++shift) {
    auto keyed = std::make_unique<KeyedPicture>();
    keyed->shift = shift;
    keyed->entries.resize(in.width * in.height);
    if (KeyPixels(in, *keyed) || shift == kCoarsestEntryShift) return keyed;
  }
}

// The quantiser's histogram: the entries merged into coarser cells until few enough remain,
// each cell standing at the pixel-weighted mean of its entries' colours.
std::vector<liq_histogram_entry> HistogramOf(KeyedPicture& keyed) {
  for (int by = 0;; ++by) {
    KeyTable cells(kMaxHistogramColours);
    struct Sum {
      std::uint64_t red{0}, green{0}, blue{0}, count{0};
    };
    std::vector<Sum> sums;
    bool fits = true;
    for (std::size_t e = 0; e < keyed.table.size() && fits; ++e) {
      const std::optional<std::uint16_t> cell = cells.Find(Coarser(keyed.table.key(e), by));
      if (!cell) {
        fits = false;
        break;
      }
      if (*cell == sums.size()) sums.emplace_back();
      const Colour c = KeyColour(keyed.table.key(e), keyed.shift);
      const std::uint64_t n = keyed.table.count(e);
      sums[*cell].red += n * static_cast<std::uint64_t>(c.red);
      sums[*cell].green += n * static_cast<std::uint64_t>(c.green);
      sums[*cell].blue += n * static_cast<std::uint64_t>(c.blue);
      sums[*cell].count += n;
    }
    if (!fits) continue;
    std::vector<liq_histogram_entry> histogram;
    for (const Sum& s : sums) {
      const auto mean = [&s](std::uint64_t total) { return static_cast<unsigned char>((total + s.count / 2) / s.count); };
      histogram.push_back({{mean(s.red), mean(s.green), mean(s.blue), 255},
                           static_cast<unsigned>(std::min<std::uint64_t>(s.count, UINT_MAX))});
    }
    return histogram;
  }
}

struct AttrDeleter {
  void operator()(liq_attr* p) const { liq_attr_destroy(p); }
};
struct HistogramDeleter {
  void operator()(liq_histogram* p) const { liq_histogram_destroy(p); }
};
struct ResultDeleter {
  void operator()(liq_result* p) const { liq_result_destroy(p); }
};

struct Palette {
  std::array<Colour, kMaxColours> colours{};
  std::size_t count{0};
};

// The library's palette for the histogram, with white in it exactly when asked.
std::optional<Palette> QuantisedPalette(const std::vector<liq_histogram_entry>& histogram, bool keepWhite) {
  std::unique_ptr<liq_attr, AttrDeleter> attr(liq_attr_create());
  if (!attr || liq_set_max_colors(attr.get(), kMaxColours) != LIQ_OK ||
      liq_set_speed(attr.get(), kQuantiserSpeed) != LIQ_OK)
    return std::nullopt;
  std::unique_ptr<liq_histogram, HistogramDeleter> hist(liq_histogram_create(attr.get()));
  if (!hist ||
      liq_histogram_add_colors(hist.get(), attr.get(), histogram.data(), static_cast<int>(histogram.size()), 0) !=
          LIQ_OK)
    return std::nullopt;
  if (keepWhite && liq_histogram_add_fixed_color(hist.get(), liq_color{255, 255, 255, 255}, 0) != LIQ_OK)
    return std::nullopt;
  liq_result* raw = nullptr;
  if (liq_histogram_quantize(hist.get(), attr.get(), &raw) != LIQ_OK) return std::nullopt;
  std::unique_ptr<liq_result, ResultDeleter> result(raw);
  const liq_palette* palette = liq_get_palette(result.get());
  if (!palette || palette->count == 0) return std::nullopt;
  Palette out;
  out.count = std::min<std::size_t>(palette->count, kMaxColours);
  for (std::size_t i = 0; i < out.count; ++i)
    out.colours[i] = {palette->entries[i].r, palette->entries[i].g, palette->entries[i].b};
  return out;
}

// The nearest palette colour by the sum of squared differences, ties to the lower index. The
// search starts at the entries of the nearest green and walks outwards while the green
// difference alone can still beat the best distance.
class NearestColour {
 public:
  explicit NearestColour(const Palette& palette) : palette_(palette) {
    for (std::size_t i = 0; i < palette.count; ++i) byGreen_[i] = static_cast<BYTE>(i);
    std::stable_sort(byGreen_.begin(), byGreen_.begin() + static_cast<std::ptrdiff_t>(palette.count),
                     [&palette](BYTE a, BYTE b) { return palette.colours[a].green < palette.colours[b].green; });
  }
  BYTE operator()(const Colour& c) const {
    const auto* first = byGreen_.data();
    const auto* last = first + palette_.count;
    const auto* start = std::lower_bound(first, last, c.green,
                                         [this](BYTE i, int green) { return palette_.colours[i].green < green; });
    int best = INT_MAX;
    BYTE nearest = 0;
    const auto consider = [&](BYTE i) {
      const Colour& p = palette_.colours[i];
      const int dg = c.green - p.green;
      if (dg * dg > best) return false;
      const int dr = c.red - p.red;
      const int db = c.blue - p.blue;
      const int distance = dr * dr + dg * dg + db * db;
      if (distance < best || (distance == best && i < nearest)) {
        best = distance;
        nearest = i;
      }
      return true;
    };
    for (const auto* up = start; up != last && consider(*up); ++up) {
    }
    for (const auto* down = start; down != first && consider(*(down - 1)); --down) {
    }
    return nearest;
  }

 private:
  const Palette& palette_;
  std::array<BYTE, kMaxColours> byGreen_{};
};

// A picture of 256 keys or fewer at full resolution keeps its colours, in order of appearance.
bool IsExact(const KeyedPicture& keyed) {
  return keyed.shift == 0 && keyed.table.size() <= static_cast<std::size_t>(kMaxColours);
}

void WriteColours(const Palette& palette, RGBQUAD* colours) {
  for (std::size_t i = 0; i < palette.count; ++i)
    colours[i] = RGBQUAD{static_cast<BYTE>(palette.colours[i].blue), static_cast<BYTE>(palette.colours[i].green),
                         static_cast<BYTE>(palette.colours[i].red), 0};
}

void WriteIndices(const TruecolourPicture& in, const KeyedPicture& keyed, const std::vector<BYTE>& indexOfEntry,
                  const IndexedPicture& out) {
  const std::uint16_t* entry = keyed.entries.data();
  for (std::size_t y = 0; y < in.height; ++y) {
    DispatchPendingMessages();
    BYTE* row = out.pixels + (in.height - 1 - y) * out.stride;
    for (std::size_t x = 0; x < in.width; ++x) row[x] = indexOfEntry[*entry++];
  }
}

DWORD Quantise(const TruecolourPicture& in, const IndexedPicture& out) {
  std::unique_ptr<KeyedPicture> keyed = KeyAtFinestResolution(in);
  std::vector<BYTE> indexOfEntry(keyed->table.size());
  Palette palette;
  if (IsExact(*keyed)) {
    palette.count = keyed->table.size();
    for (std::size_t e = 0; e < palette.count; ++e) {
      palette.colours[e] = KeyColour(keyed->table.key(e), 0);
      indexOfEntry[e] = static_cast<BYTE>(e);
    }
  } else {
    const std::optional<Palette> quantised = QuantisedPalette(HistogramOf(*keyed), keyed->keepsWhite);
    if (!quantised) return 0;
    palette = *quantised;
    const NearestColour nearest(palette);
    for (std::size_t e = 0; e < indexOfEntry.size(); ++e)
      indexOfEntry[e] = nearest(KeyColour(keyed->table.key(e), keyed->shift));
  }
  WriteColours(palette, out.colours);
  WriteIndices(in, *keyed, indexOfEntry, out);
  return static_cast<DWORD>(palette.count);
}

}  // namespace

DWORD QuantiseColours(const TruecolourPicture& in, const IndexedPicture& out) {
  try {
    return Quantise(in, out);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

}  // namespace pngpix
