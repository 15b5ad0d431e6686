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

// Keys in order of first appearance, with their pixel counts; an open-addressing index finds a
// key's entry number.
class KeyTable {
 public:
  explicit KeyTable(std::size_t maxEntries) : maxEntries_(maxEntries) {
    std::size_t slots = 1;
    while (slots < 2 * maxEntries) slots *= 2;
    slots_.assign(slots, 0);
    mask_ = slots - 1;
  }
  // The key's entry number, a new one for a new key; nullopt when the table is full.
  std::optional<std::uint16_t> Find(Key key) {
    for (std::size_t slot = Hash(key) & mask_;; slot = (slot + 1) & mask_) {
      const std::uint32_t held = slots_[slot];
      if (held == 0) {
        if (keys_.size() == maxEntries_) return std::nullopt;
        keys_.push_back(key);
        counts_.push_back(0);
        slots_[slot] = static_cast<std::uint32_t>(keys_.size());
        return static_cast<std::uint16_t>(keys_.size() - 1);
      }
      if (keys_[held - 1] == key) return static_cast<std::uint16_t>(held - 1);
    }
  }
  std::size_t size() const { return keys_.size(); }
  Key key(std::size_t entry) const { return keys_[entry]; }
  std::uint32_t& count(std::size_t entry) { return counts_[entry]; }

 private:
  static std::size_t Hash(Key key) { return (key * 0x9E3779B1u) >> 8; }

  std::size_t maxEntries_;
  std::vector<std::uint32_t> slots_;  // entry number + 1, 0 for a free slot
  std::size_t mask_{0};
  std::vector<Key> keys_;
  std::vector<std::uint32_t> counts_;
};

// Every pixel's entry number at one key resolution.
struct KeyedPicture {
  int shift{0};
  std::vector<std::uint16_t> entries;  // one per pixel, rows top first
  KeyTable table{kMaxEntries};
  bool hasTransparent{false};
};

Key PixelKey(const BYTE* pixel, std::size_t channels, int shift) {
  if (channels == 4 && pixel[3] < kOpaqueFrom) return shift == 0 ? kWhiteKey : kTransparentKey;
  return (Key{pixel[0]} >> shift) << 16 | (Key{pixel[1]} >> shift) << 8 | Key{pixel[2]} >> shift;
}

// False when the picture has more different keys than entries can number.
bool KeyPixels(const TruecolourPicture& in, KeyedPicture& keyed) {
  std::uint16_t* entry = keyed.entries.data();
  Key lastKey = ~Key{0};
  std::uint16_t lastEntry = 0;
  for (std::size_t y = 0; y < in.height; ++y) {
    DispatchPendingMessages();
    const BYTE* pixel = in.pixels + y * in.width * in.channels;
    for (std::size_t x = 0; x < in.width; ++x, pixel += in.channels) {
      const Key key = PixelKey(pixel, in.channels, keyed.shift);
      if (key != lastKey) {
        const std::optional<std::uint16_t> found = keyed.table.Find(key);
        if (!found) return false;
        lastKey = key;
        lastEntry = *found;
        keyed.hasTransparent |= key == kTransparentKey;
      }
      *entry++ = lastEntry;
      ++keyed.table.count(lastEntry);
    }
  }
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

// The library's palette for the histogram; white is kept exactly when pixels were transparent.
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

// The nearest palette colour by the sum of squared differences; ties go to the lower index.
BYTE Nearest(const Palette& palette, const Colour& c) {
  int best = INT_MAX;
  std::size_t nearest = 0;
  for (std::size_t i = 0; i < palette.count; ++i) {
    const int dr = c.red - palette.colours[i].red;
    const int dg = c.green - palette.colours[i].green;
    const int db = c.blue - palette.colours[i].blue;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < best) {
      best = distance;
      nearest = i;
    }
  }
  return static_cast<BYTE>(nearest);
}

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
    const std::optional<Palette> quantised = QuantisedPalette(HistogramOf(*keyed), keyed->hasTransparent);
    if (!quantised) return 0;
    palette = *quantised;
    for (std::size_t e = 0; e < indexOfEntry.size(); ++e)
      indexOfEntry[e] = Nearest(palette, KeyColour(keyed->table.key(e), keyed->shift));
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
