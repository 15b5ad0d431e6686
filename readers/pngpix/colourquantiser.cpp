#include "readers/pngpix/colourquantiser.h"

#include <libimagequant.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/core/messages.h"

namespace pngpix {

namespace {

// A colour key is red, green and blue with `shift` low bits dropped from each, in 24 bits.
using Key = std::uint32_t;
constexpr Key kPureWhite = 0xFFFFFF;
// Transparent pixels and white ones must come out exactly white, the layer key, whatever the
// resolution of the keys, so they share a key of their own.
constexpr Key kWhiteKey = Key{1} << 24;

// A picture's rows carry 16-bit entry numbers once it has more than 256 keys: it is keyed at the
// finest resolution that leaves at most this many different keys. Five bits a channel (shift 3)
// always fit.
constexpr std::size_t kMaxEntries = 65535;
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
  if (key == kWhiteKey) return {255, 255, 255};
  // The middle of the cell the key stands for.
  const int half = shift > 0 ? 1 << (shift - 1) : 0;
  return {static_cast<int>((key >> 16) & 0xFF) << shift | half, static_cast<int>((key >> 8) & 0xFF) << shift | half,
          static_cast<int>(key & 0xFF) << shift | half};
}

Key Coarser(Key key, int by) {
  if (key == kWhiteKey) return key;
  const Key perChannel = (Key{0xFF} >> by) * 0x010101;
  return (key >> by) & perChannel;
}

// Keys in order of first appearance, with their pixel counts; an open-addressing index (the
// key and its entry number side by side in each slot) finds a key's entry number. The index is
// kept at most a quarter full, so that nearly every key sits in its first slot or the next one,
// and both are looked at without a branch.
class KeyTable {
 public:
  // What Find gives when the key is new and the table full. (A plain number rather than an
  // optional: this is the innermost loop, and an optional goes through memory there.)
  static constexpr std::uint32_t kFull = 0x10000;

  explicit KeyTable(std::size_t maxEntries) : maxEntries_(maxEntries) { slots_.assign(kFirstSlots, Slot{}); }
  // The key's entry number, a new one for a new key; kFull when the table is full.
  std::uint32_t Find(Key key) {
    const std::size_t home = Home(key);
    const Slot& held = slots_[(home + (slots_[home].keyPlusOne != key + 1)) & mask()];
    if (held.keyPlusOne == key + 1) return held.entry;
    return FindFurther(key);
  }
  bool Contains(Key key) const {
    for (std::size_t slot = Home(key);; slot = (slot + 1) & mask()) {
      if (slots_[slot].keyPlusOne == key + 1) return true;
      if (slots_[slot].keyPlusOne == 0) return false;
    }
  }
  std::size_t size() const { return keys_.size(); }
  Key key(std::size_t entry) const { return keys_[entry]; }
  std::uint32_t count(std::size_t entry) const { return counts_[entry]; }
  void AddCount(std::size_t entry, std::uint32_t pixels) { counts_[entry] += pixels; }

 private:
  struct Slot {
    Key keyPlusOne{0};  // 0 for a free slot
    std::uint16_t entry{0};
  };
  // Most pictures have few keys: the index starts small and doubles when a quarter full.
  static constexpr int kFirstSlotBits = 10;
  static constexpr std::size_t kFirstSlots = std::size_t{1} << kFirstSlotBits;
  std::size_t Home(Key key) const { return (key * 0x9E3779B1u) >> hashShift_; }
  std::size_t mask() const { return mask_; }
  // Apart, so that the search in the first slots stays small enough to be inlined.
  [[gnu::noinline]] std::uint32_t FindFurther(Key key) {
    for (std::size_t slot = Home(key);; slot = (slot + 1) & mask()) {
      Slot& held = slots_[slot];
      if (held.keyPlusOne == key + 1) return held.entry;
      if (held.keyPlusOne != 0) continue;
      if (keys_.size() == maxEntries_) return kFull;
      const auto entry = static_cast<std::uint16_t>(keys_.size());
      keys_.push_back(key);
      counts_.push_back(0);
      held = {key + 1, entry};
      if (4 * keys_.size() > slots_.size()) Grow();
      return entry;
    }
  }
  void Grow() {
    std::vector<Slot> old(2 * slots_.size(), Slot{});
    old.swap(slots_);
    --hashShift_;
    mask_ = slots_.size() - 1;
    for (const Slot& held : old) {
      if (held.keyPlusOne == 0) continue;
      std::size_t slot = Home(held.keyPlusOne - 1);
      while (slots_[slot].keyPlusOne != 0) slot = (slot + 1) & mask();
      slots_[slot] = held;
    }
  }

  std::size_t maxEntries_;
  int hashShift_{32 - kFirstSlotBits};  // the top bits of the product pick the slot
  std::size_t mask_{kFirstSlots - 1};
  std::vector<Slot> slots_;
  std::vector<Key> keys_;
  std::vector<std::uint32_t> counts_;
};

// The quantiser's histogram: the entries merged into coarser cells until few enough remain,
// each cell standing at the pixel-weighted mean of its entries' colours.
std::vector<liq_histogram_entry> HistogramOf(const KeyTable& entries, int shift) {
  for (int by = 0;; ++by) {
    KeyTable cells(kMaxHistogramColours);
    struct Sum {
      std::uint64_t red{0}, green{0}, blue{0}, count{0};
    };
    std::vector<Sum> sums;
    bool fits = true;
    for (std::size_t e = 0; e < entries.size() && fits; ++e) {
      const std::uint32_t cell = cells.Find(Coarser(entries.key(e), by));
      if (cell == KeyTable::kFull) {
        fits = false;
        break;
      }
      if (cell == sums.size()) sums.emplace_back();
      const Colour c = KeyColour(entries.key(e), shift);
      const std::uint64_t n = entries.count(e);
      sums[cell].red += n * static_cast<std::uint64_t>(c.red);
      sums[cell].green += n * static_cast<std::uint64_t>(c.green);
      sums[cell].blue += n * static_cast<std::uint64_t>(c.blue);
      sums[cell].count += n;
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


void WriteColours(const Palette& palette, RGBQUAD* colours) {
  for (std::size_t i = 0; i < palette.count; ++i)
    colours[i] = RGBQUAD{static_cast<BYTE>(palette.colours[i].blue), static_cast<BYTE>(palette.colours[i].green),
                         static_cast<BYTE>(palette.colours[i].red), 0};
}

}  // namespace

// Every pixel's entry number at one key resolution. While the picture has 256 keys or fewer the
// entry numbers are its final indices and go straight into the result's rows; only a richer
// picture needs 16-bit entries (and their counts) for every pixel. When the entries run out, the
// keys made so far are coarsened in place, never made again from the pixels.
class ColourQuantiser::KeyedRows {
 public:
  KeyedRows(std::size_t width, std::size_t height, std::size_t channels, const IndexedPicture& out)
      : width_(width), height_(height), channels_(channels), out_(out) {}

  void Add(const BYTE* pixels) {
    repeats_ = 0;
    for (std::size_t keyed = KeyRow(pixels, 0); keyed < width_; keyed = KeyRow(pixels, keyed)) {
      if (wide_) {
        Coarsen(keyed);
      } else {
        Widen(keyed);
      }
    }
    runs_ = 2 * repeats_ > width_;
    ++rowsDone_;
  }

  DWORD Finish() {
    if (!wide_) {
      // 256 keys or fewer at full resolution: the colours themselves, in order of appearance.
      Palette palette;
      palette.count = table_.size();
      for (std::size_t e = 0; e < palette.count; ++e) palette.colours[e] = KeyColour(table_.key(e), 0);
      WriteColours(palette, out_.colours);
      return static_cast<DWORD>(palette.count);
    }
    const std::optional<Palette> palette = QuantisedPalette(HistogramOf(table_, shift_), table_.Contains(kWhiteKey));
    if (!palette) return 0;
    const NearestColour nearest(*palette);
    std::vector<BYTE> indexOfEntry(table_.size());
    for (std::size_t e = 0; e < indexOfEntry.size(); ++e) indexOfEntry[e] = nearest(KeyColour(table_.key(e), shift_));
    for (std::size_t y = 0; y < height_; ++y) {
      DispatchPendingMessages();
      std::transform(WideRow(y), WideRow(y) + width_, OutRow(y), [&](std::uint16_t e) { return indexOfEntry[e]; });
    }
    WriteColours(*palette, out_.colours);
    return static_cast<DWORD>(palette->count);
  }

 private:
  std::uint16_t* WideRow(std::size_t y) const { return wide_.get() + y * width_; }
  BYTE* OutRow(std::size_t y) const { return out_.pixels + (height_ - 1 - y) * out_.stride; }

  // Each row is keyed the way the row above suited.
  std::size_t KeyRow(const BYTE* pixels, std::size_t from) {
    if (channels_ == 4) return runs_ ? KeyRow<4, true>(pixels, from) : KeyRow<4, false>(pixels, from);
    return runs_ ? KeyRow<3, true>(pixels, from) : KeyRow<3, false>(pixels, from);
  }
  template <std::size_t kChannels, bool kRuns>
  std::size_t KeyRow(const BYTE* pixels, std::size_t from) {
    return wide_ ? KeyPixels<kChannels, kRuns>(pixels, from, WideRow(rowsDone_), KeyTable::kFull)
                 : KeyPixels<kChannels, kRuns>(pixels, from, OutRow(rowsDone_), kMaxColours);
  }

  // The entry numbers of the row's pixels from `from` on, until the row ends (the result is the
  // width) or an entry reaches `limit` (the result is that pixel). With `kRuns` a pixel equal to
  // its left neighbour takes its entry without a search, several at a time where the bytes
  // repeat: that pays in flat pictures (radar, maps), where runs are long, and costs in smooth
  // ones, where they are short. 16-bit entries are counted as they are made.
  template <std::size_t kChannels, bool kRuns, typename Entry>
  std::size_t KeyPixels(const BYTE* pixels, std::size_t from, Entry* entries, std::uint32_t limit) {
    constexpr bool kCounted = std::is_same_v<Entry, std::uint16_t>;
    constexpr std::size_t kRunPixels = 16 / kChannels;
    constexpr std::size_t kRunBytes = kRunPixels * kChannels;
    const Key perChannel = (Key{0xFF} >> shift_) * 0x010101;
    const BYTE* pixel = pixels + from * kChannels;
    std::uint64_t leftPixel = ~std::uint64_t{0};  // no pixel
    std::uint32_t leftEntry = KeyTable::kFull;
    std::size_t repeats = 0;
    std::size_t x = from;
    for (; x < width_; ++x, pixel += kChannels) {
      if (kRuns && leftEntry != KeyTable::kFull && x + kRunPixels <= width_ &&
          std::memcmp(pixel, pixel - kChannels, kRunBytes) == 0) {
        std::fill_n(entries + x, kRunPixels, static_cast<Entry>(leftEntry));
        if (kCounted) table_.AddCount(leftEntry, kRunPixels);
        repeats += kRunPixels;
        x += kRunPixels - 1;
        pixel += kRunBytes - kChannels;
        continue;
      }
      const Key colour = Key{pixel[0]} << 16 | Key{pixel[1]} << 8 | Key{pixel[2]};
      const Key whole = kChannels == 4 ? colour << 8 | pixel[3] : colour;
      if (kRuns && whole == leftPixel) {
        entries[x] = static_cast<Entry>(leftEntry);
        if (kCounted) table_.AddCount(leftEntry, 1);
        ++repeats;
        continue;
      }
      const bool white = colour == kPureWhite || (kChannels == 4 && pixel[3] < kOpaqueFrom);
      const std::uint32_t entry = table_.Find(white ? kWhiteKey : (colour >> shift_) & perChannel);
      if (entry >= limit) break;
      repeats += entry == leftEntry;
      entries[x] = static_cast<Entry>(entry);
      if (kCounted) table_.AddCount(entry, 1);
      leftPixel = whole;
      leftEntry = entry;
    }
    repeats_ += repeats;
    return x;
  }

  // The rows done so far, and the first `keyed` entries of this one, as counted 16-bit entries.
  void Widen(std::size_t keyed) {
    wide_ = std::make_unique_for_overwrite<std::uint16_t[]>(width_ * height_);
    const auto widen = [this](std::size_t y, std::size_t count) {
      std::uint16_t* wide = std::copy(OutRow(y), OutRow(y) + count, WideRow(y));
      for (const std::uint16_t* entry = WideRow(y); entry != wide; ++entry) table_.AddCount(*entry, 1);
    };
    for (std::size_t y = 0; y < rowsDone_; ++y) {
      DispatchPendingMessages();
      widen(y, width_);
    }
    widen(rowsDone_, keyed);
  }

  // One bit less a channel for every key made, the rows done so far and the first `keyed`
  // entries of this one. Coarser keys keep the order of first appearance.
  void Coarsen(std::size_t keyed) {
    KeyTable coarser(kMaxEntries);
    std::vector<std::uint16_t> coarserEntry(table_.size());
    for (std::size_t e = 0; e < table_.size(); ++e) {
      // Never more keys than before, so never kFull.
      coarserEntry[e] = static_cast<std::uint16_t>(coarser.Find(Coarser(table_.key(e), 1)));
      coarser.AddCount(coarserEntry[e], table_.count(e));
    }
    const auto renumber = [&](std::uint16_t* row, std::size_t count) {
      std::transform(row, row + count, row, [&](std::uint16_t e) { return coarserEntry[e]; });
    };
    for (std::size_t y = 0; y < rowsDone_; ++y) {
      DispatchPendingMessages();
      renumber(WideRow(y), width_);
    }
    renumber(WideRow(rowsDone_), keyed);
    table_ = std::move(coarser);
    ++shift_;
  }

  std::size_t width_;
  std::size_t height_;
  std::size_t channels_;
  IndexedPicture out_;
  int shift_{0};
  bool runs_{false};  // most pixels of the row above repeat their left neighbour's entry
  std::size_t repeats_{0};
  KeyTable table_{kMaxEntries};
  std::unique_ptr<std::uint16_t[]> wide_;  // every row's entries, once there are more than 256
  std::size_t rowsDone_{0};
};

ColourQuantiser::ColourQuantiser(std::size_t width, std::size_t height, std::size_t channels,
                                 const IndexedPicture& out) {
  try {
    rows_ = std::make_unique<KeyedRows>(width, height, channels, out);
  } catch (const std::bad_alloc&) {
  }
}

ColourQuantiser::~ColourQuantiser() = default;

bool ColourQuantiser::AddRow(const BYTE* pixels) {
  if (!rows_) return false;
  try {
    rows_->Add(pixels);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

DWORD ColourQuantiser::Finish() {
  if (!rows_) return 0;
  try {
    return rows_->Finish();
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

}  // namespace pngpix
