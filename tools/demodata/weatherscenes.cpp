/*
 * Paints the demo weather pictures as indexed images whose pixels are entries of one shared colour
 * table. Every scene value comes from a seeded lattice hash, summed into smooth noise and read at
 * world coordinates in kilometres, so the same area and minutes give the same picture again and
 * different areas agree where they overlap. Each frame or overlay turns a pixel into a world
 * point, asks for height, echo, cloud or temperature there, and stores a level plus the first
 * index of its colour block. The reports take their figures from a finished radar frame or from
 * the temperature function itself.
 */
#include "tools/demodata/weatherscenes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace demodata {

namespace {

// The colour table, in blocks.
constexpr std::uint8_t kKey = 0;
constexpr std::uint8_t kSea = 1;
constexpr std::uint8_t kDeepSea = 2;
constexpr std::uint8_t kLake = 3;
// The blocks follow each other without gaps: echoes 12 to 19, clouds 20 to 51, temperatures 52 to
// 67. A block that grows must push every later first index up, or two kinds of pixel share a
// colour.
constexpr std::uint8_t kLandFirst = 4;  // four land shades, low to high
constexpr int kLandShades = 4;
constexpr std::uint8_t kCoast = 8;
constexpr std::uint8_t kBorder = 9;
constexpr std::uint8_t kRing = 10;
constexpr std::uint8_t kTown = 11;
constexpr std::uint8_t kEchoFirst = 12;  // radar echo levels, weakest first
constexpr int kEchoLevels = 8;
constexpr std::uint8_t kCloudFirst = 20;  // cloud brightness, darkest first
constexpr int kCloudLevels = 32;
constexpr std::uint8_t kTemperatureFirst = 52;  // 2-degree bands from -12 °C up
constexpr int kTemperatureBands = 16;
constexpr int kColdestBand = -12;
constexpr int kBandWidth = 2;

// Entry i belongs to echo level i + 1, since level 0 means no echo and has no colour.
constexpr std::array<Rgb, kEchoLevels> kEchoColours{{
    {110, 160, 255}, {30, 100, 255}, {0, 200, 60}, {0, 140, 20},
    {250, 240, 0}, {255, 160, 0}, {240, 20, 20}, {210, 0, 210},
}};

// The temperature scale: blue through green to red.
constexpr std::array<Rgb, kTemperatureBands> kTemperatureColours{{
    {70, 40, 160}, {60, 70, 200}, {50, 110, 230}, {60, 150, 240},
    {80, 190, 240}, {110, 215, 220}, {120, 220, 160}, {140, 225, 110},
    {180, 230, 80}, {220, 230, 70}, {245, 210, 60}, {250, 175, 50},
    {245, 135, 40}, {235, 95, 35}, {215, 55, 35}, {180, 25, 40},
}};

// The invented radar's reach, and its rings.
constexpr double kRadarRangeKm = 140;
constexpr std::array<double, 2> kRingRadiiKm{50, 100};

// How the weather drifts, in kilometres per minute (east and north are positive x and
// negative y: rows grow southwards).
constexpr double kRainDriftX = 0.45, kRainDriftY = -0.25;
constexpr double kCloudDriftX = 0.7, kCloudDriftY = -0.2;

// Invented towns, in world kilometres; only those on land are drawn.
constexpr std::array<std::array<double, 2>, 9> kTowns{{
    {520, 360}, {585, 405}, {640, 380}, {700, 430}, {610, 520},
    {760, 350}, {830, 300}, {900, 420}, {470, 300},
}};

// Integer lattice hash to [0, 1).
double latticeValue(int x, int y, int z, int seed) {
  // The arithmetic is unsigned so that overflow wraps in a defined way, and negative lattice
  // coordinates convert without trouble. Changing any constant here reshapes the whole world,
  // coast and towns included.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(z) * 2147483647u + static_cast<std::uint32_t>(seed) * 1442695041u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // Keeping 24 bits and dividing by 2 to the power 24 makes the largest result just less than 1.
  return (h & 0xFFFFFF) / double(0x1000000);
}

double smooth(double t) { return t * t * (3 - 2 * t); }
double mix(double a, double b, double t) { return a + (b - a) * t; }

// Blends the hash values at the eight lattice corners around the point, first along x, then y,
// then z. The weather functions pass time as z, so a picture changes gradually between frames
// instead of jumping.
double valueNoise(double x, double y, double z, int seed) {
  // Rounding down, not towards zero, keeps the fractions in [0, 1) for negative coordinates too,
  // which drifting samples can reach.
  const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
  const double tx = smooth(x - fx), ty = smooth(y - fy), tz = smooth(z - fz);
  auto plane = [&](int k) {
    return mix(mix(latticeValue(ix, iy, k, seed), latticeValue(ix + 1, iy, k, seed), tx),
               mix(latticeValue(ix, iy + 1, k, seed), latticeValue(ix + 1, iy + 1, k, seed), tx), ty);
  };
  return mix(plane(iz), plane(iz + 1), tz);
}

// Fractal noise in [0, 1], mean about 0.5.
double fractalNoise(double x, double y, double z, int seed, int octaves) {
  // Each octave has half the weight of the one before and about twice the detail. Dividing by the
  // summed weights, 1 + 0.5 + 0.25 = 1.75 for three octaves, brings the result back to the range
  // of a single one. At least one octave is needed, as the divisor would otherwise be zero.
  double sum = 0, amplitude = 1, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    // A seed of its own for each octave keeps the layers from repeating one another's pattern.
    sum += amplitude * valueNoise(x, y, z, seed + i * 101);
    norm += amplitude;
    amplitude *= 0.5;
    x *= 2.03;
    y *= 2.03;
    z *= 1.7;
  }
  return sum / norm;
}

struct WorldPoint {
  double x{0};
  double y{0};
};

// Takes the centre of the pixel, hence the half: with left 0 and 2 km per pixel, column 3 lies at
// 7 km.
WorldPoint worldPoint(const Area& area, int px, int py) {
  return {area.left + (px + 0.5) * area.kmPerPixel, area.top + (py + 0.5) * area.kmPerPixel};
}

// Height above the sea: the land rises towards the north-east.
double height(WorldPoint p) {
  // Noise centred on zero gives the shapes and two linear terms tilt them: from x 0 to 1152 the
  // ground gains 0.55, and from y 0 to 864 it loses 0.4. Zero is sea level.
  return fractalNoise(p.x / 300, p.y / 300, 0, 11, 6) - 0.5 + 0.55 * (p.x / 1152 - 0.5) -
         0.4 * (p.y / 864 - 0.5);
}

enum class Ground { Sea, Land, Lake };

// Lakes appear only on low land, under 0.2, where a second, finer noise dips below 0.3. That noise
// is not computed for sea or high ground.
Ground groundAt(WorldPoint p) {
  const double h = height(p);
  if (h <= 0) return Ground::Sea;
  if (h < 0.2 && fractalNoise(p.x / 28, p.y / 28, 0, 23, 3) < 0.3) return Ground::Lake;
  return Ground::Land;
}

// One entry for each pixel, row by row. Computing the ground once spares the neighbour tests in
// isShore from evaluating the noise again.
std::vector<Ground> groundMap(const Area& area) {
  std::vector<Ground> ground(static_cast<std::size_t>(area.width) * area.height);
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x) ground[static_cast<std::size_t>(y) * area.width + x] = groundAt(worldPoint(area, x, y));
  return ground;
}

// Shore pixels are the land side of the waterline, and lakes count as water. Neighbours outside
// the picture are skipped, so land cut off by the edge gets no false coast there.
bool isShore(const std::vector<Ground>& ground, const Area& area, int x, int y) {
  const Ground here = ground[static_cast<std::size_t>(y) * area.width + x];
  if (here != Ground::Land) return false;
  constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (const auto& step : kSteps) {
    const int nx = x + step[0], ny = y + step[1];
    if (nx < 0 || ny < 0 || nx >= area.width || ny >= area.height) continue;
    if (ground[static_cast<std::size_t>(ny) * area.width + nx] != Ground::Land) return true;
  }
  return false;
}

// The land border: a meandering north-south line east of the radar.
double borderX(double worldY) { return 720 + 45 * std::sin(worldY / 60) + 18 * std::sin(worldY / 23); }

WorldPoint areaCentre(const Area& area) {
  return {area.left + area.width * area.kmPerPixel / 2, area.top + area.height * area.kmPerPixel / 2};
}

double distance(WorldPoint a, WorldPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

void drawCoast(IndexedImage& image, const Area& area, const std::vector<Ground>& ground) {
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x)
      if (isShore(ground, area, x, y)) image.at(x, y) = kCoast;
}

// Returns 0 for dry, or a level from 1 to 8. Small cells are added to a broad band, and the
// threshold lies a little over the average: noise of 0.5 in both gives 0.7 - 0.78, which is dry.
// An intensity of 0.11 gives 1 + 3 = level 4.
int radarEchoLevel(WorldPoint p, double minutes) {
  // Subtracting the drift samples the place the weather came from, which moves the pattern
  // forwards: in 60 minutes the rain travels 27 km east and 15 km north.
  const double sx = p.x - kRainDriftX * minutes, sy = p.y - kRainDriftY * minutes;
  const double cells = fractalNoise(sx * 0.02, sy * 0.02, minutes * 0.01, 5, 5);
  const double band = fractalNoise(sx / 180, sy / 180, minutes * 0.002, 9, 3);
  const double intensity = cells * 0.6 + band * 0.8 - 0.78;
  if (intensity <= 0) return 0;
  return std::min(kEchoLevels, 1 + static_cast<int>(intensity * 30));
}

// Works like radarEchoLevel with its own seeds, drift and scales, but here average noise is
// already cloudy: 0.7 - 0.68 times 3.2 is 0.064, which gives level 3 of 32. Level 0 is clear sky.
int cloudLevel(WorldPoint p, double minutes) {
  const double sx = p.x - kCloudDriftX * minutes, sy = p.y - kCloudDriftY * minutes;
  const double detail = fractalNoise(sx * 0.008, sy * 0.008, minutes * 0.004, 41, 6);
  const double front = fractalNoise(sx / 400, sy / 400, minutes * 0.001, 43, 2);
  const double brightness = (detail * 0.7 + front * 0.7 - 0.68) * 3.2;
  if (brightness <= 0) return 0;
  return std::min(kCloudLevels, 1 + static_cast<int>(brightness * kCloudLevels));
}

// Sums a north-south gradient (3 degrees at y 450, 7 more for each 128 km south), a daily wave of
// 4 degrees either way and local noise of up to 3.
double temperatureAt(WorldPoint p, double minutes) {
  const double hourOfDay = std::fmod(minutes / 60, 24);
  // The wave peaks at hour 15 and is lowest at hour 3, so minute 0 of the caller's origin counts
  // as midnight.
  const double daily = 4 * std::sin((hourOfDay - 9) / 24 * 2 * M_PI);
  const double northToSouth = 3 + 7 * (p.y - 450) / 128;
  const double local = 6 * (fractalNoise(p.x / 90, p.y / 90, minutes / 900, 31, 4) - 0.5);
  return northToSouth + daily + local;
}

// The end bands are open: anything under -10 falls in band 0 and anything from 18 up in band 15.
// For example 5 degrees is 17 above the coldest edge, 17 / 2 = 8.5, band 8.
int temperatureBand(double celsius) {
  const int band = static_cast<int>(std::floor((celsius - kColdestBand) / kBandWidth));
  return std::clamp(band, 0, kTemperatureBands - 1);
}

}  // namespace

const std::vector<Rgb>& DemoPalette() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid.
  static const std::vector<Rgb> palette = [] {
    std::vector<Rgb> colours(kTemperatureFirst + kTemperatureBands);
    colours[kKey] = {0, 0, 0};
    colours[kSea] = {22, 48, 104};
    colours[kDeepSea] = {12, 32, 78};
    colours[kLake] = {40, 78, 140};
    const Rgb land[kLandShades] = {{52, 92, 48}, {76, 108, 56}, {108, 118, 72}, {138, 126, 96}};
    std::copy(land, land + kLandShades, colours.begin() + kLandFirst);
    colours[kCoast] = {230, 230, 230};
    colours[kBorder] = {210, 185, 90};
    colours[kRing] = {150, 150, 150};
    colours[kTown] = {255, 255, 255};
    std::copy(kEchoColours.begin(), kEchoColours.end(), colours.begin() + kEchoFirst);
    for (int i = 0; i < kCloudLevels; ++i) {
      // Integer steps from 96 for the thinnest cloud to exactly 255 for level 32; entry 16 becomes
      // 96 + 82 = 178.
      const auto grey = static_cast<std::uint8_t>(96 + i * (255 - 96) / (kCloudLevels - 1));
      colours[kCloudFirst + i] = {grey, grey, grey};
    }
    std::copy(kTemperatureColours.begin(), kTemperatureColours.end(), colours.begin() + kTemperatureFirst);
    return colours;
  }();
  return palette;
}

// The radar stands at the middle of whatever area is asked for. Pixels out of its range, and dry
// ones, keep the key colour.
IndexedImage RadarFrame(const Area& area, double minutes) {
  IndexedImage image(area.width, area.height, DemoPalette(), kKey);
  const WorldPoint site = areaCentre(area);
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x) {
      const WorldPoint p = worldPoint(area, x, y);
      if (distance(p, site) > kRadarRangeKm) continue;
      // Level 0 must not be stored: the subtraction would turn it into index 11, the town colour.
      if (const int level = radarEchoLevel(p, minutes)) image.at(x, y) = static_cast<std::uint8_t>(kEchoFirst + level - 1);
    }
  return image;
}

IndexedImage SatelliteFrame(const Area& area, double minutes) {
  IndexedImage image(area.width, area.height, DemoPalette(), kKey);
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x)
      if (const int level = cloudLevel(worldPoint(area, x, y), minutes))
        image.at(x, y) = static_cast<std::uint8_t>(kCloudFirst + level - 1);
  return image;
}

IndexedImage TemperatureFrame(const Area& area, double minutes) {
  IndexedImage image(area.width, area.height, DemoPalette(), kKey);
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x) {
      const WorldPoint p = worldPoint(area, x, y);
      if (groundAt(p) != Ground::Land) continue;  // the map's water shows through
      image.at(x, y) = static_cast<std::uint8_t>(kTemperatureFirst + temperatureBand(temperatureAt(p, minutes)));
    }
  return image;
}

IndexedImage MapBackground(const Area& area) {
  IndexedImage image(area.width, area.height, DemoPalette(), kSea);
  const auto ground = groundMap(area);
  // One index walks the ground map and the image together, so both must hold their pixels row by
  // row in the same order.
  for (std::size_t i = 0; i < ground.size(); ++i)
    image.pixels[i] = ground[i] == Ground::Land ? kLandFirst + 1 : ground[i] == Ground::Lake ? kLake : kSea;
  return image;
}

IndexedImage ReliefBackground(const Area& area) {
  IndexedImage image(area.width, area.height, DemoPalette(), kSea);
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x) {
      const WorldPoint p = worldPoint(area, x, y);
      const Ground ground = groundAt(p);
      const double h = height(p);
      if (ground == Ground::Sea) {
        image.at(x, y) = h < -0.12 ? kDeepSea : kSea;
      } else if (ground == Ground::Lake) {
        image.at(x, y) = kLake;
      } else {
        // Light from the north-west: slopes facing it are one shade lighter.
        const double slope = h - height({p.x + 4, p.y + 4});
        // The clamp keeps the shade inside the land block: a height of 0.35 gives 3, and one more
        // step would reach index 8, the coast colour.
        const int shade = std::clamp(static_cast<int>(h * 9) + (slope > 0.004 ? 1 : 0), 0, kLandShades - 1);
        image.at(x, y) = static_cast<std::uint8_t>(kLandFirst + shade);
      }
    }
  return image;
}

IndexedImage BorderOverlay(const Area& area) {
  IndexedImage image(area.width, area.height, DemoPalette(), kKey);
  const auto ground = groundMap(area);
  // Later drawing covers earlier: coast first, then the border, then the towns.
  drawCoast(image, area, ground);
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x) {
      const WorldPoint p = worldPoint(area, x, y);
      // The line is 1.5 pixels wide measured along a row, so no row can miss it at any scale.
      const bool onLine = std::abs(p.x - borderX(p.y)) < area.kmPerPixel * 0.75;
      // Dashes are cut in world kilometres, 6 drawn and 6 left out, so they keep their places when
      // the area or scale changes.
      const bool dash = static_cast<int>(p.y / 6) % 2 == 0;
      if (onLine && dash && ground[static_cast<std::size_t>(y) * area.width + x] == Ground::Land)
        image.at(x, y) = kBorder;
    }
  // A town is a square of 3 by 3 pixels on maps finer than 2 km per pixel, and a single pixel on
  // coarser ones.
  const int half = area.kmPerPixel < 2 ? 1 : 0;
  for (const auto& town : kTowns) {
    if (groundAt({town[0], town[1]}) != Ground::Land) continue;
    const int cx = static_cast<int>((town[0] - area.left) / area.kmPerPixel);
    const int cy = static_cast<int>((town[1] - area.top) / area.kmPerPixel);
    for (int y = cy - half; y <= cy + half; ++y)
      for (int x = cx - half; x <= cx + half; ++x)
        if (x >= 0 && y >= 0 && x < area.width && y < area.height) image.at(x, y) = kTown;
  }
  return image;
}

IndexedImage RangeRingOverlay(const Area& area) {
  IndexedImage image(area.width, area.height, DemoPalette(), kKey);
  drawCoast(image, area, groundMap(area));
  const WorldPoint site = areaCentre(area);
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x) {
      const double d = distance(worldPoint(area, x, y), site);
      for (double radius : kRingRadiiKm)
        if (std::abs(d - radius) < area.kmPerPixel * 0.6) image.at(x, y) = kRing;
      // Comes last so that the radar's mark lies over coast and rings. It is 2 by 2 pixels when
      // both sides of the picture are even, 3 by 3 when both are odd.
      if (d < area.kmPerPixel * 1.5) image.at(x, y) = kTown;
    }
  return image;
}

// Recovers the echo levels from the colour indices, so it needs a frame with the palette blocks
// above. The frame carries no scale: each echo pixel counts as one square kilometre, which fits
// pictures at 1 km per pixel. The full circle is about 61575, so 6158 echo pixels report 10 %.
// Level 8 reports 10 + 5 * 8 = 50 dBZ.
std::string RadarReport(const IndexedImage& frame, int hour, int minute) {
  int echoes = 0, strongest = 0;
  for (std::uint8_t pixel : frame.pixels)
    if (pixel >= kEchoFirst && pixel < kEchoFirst + kEchoLevels) {
      ++echoes;
      strongest = std::max(strongest, pixel - kEchoFirst + 1);
    }
  const double reach = M_PI * kRadarRangeKm * kRadarRangeKm;
  char text[400];
  std::snprintf(text, sizeof text,
                "Tutka klo %02d.%02d: sadealueet liikkuvat koilliseen\n"
                "Voimakkain kaiku noin %d dBZ.\n"
                "Sadetta noin %d %%:lla tutkan alueesta.\n"
                "(Pilvikon esittelyaineisto, keksitty sää.)\n",
                hour, minute, 10 + 5 * strongest, static_cast<int>(100.0 * echoes / reach + 0.5));
  return text;
}

// Computes the temperatures anew, because a frame holds only 2-degree bands. Give it the area and
// minutes of the frame it describes; the hour is only printed. The area must include some land, as
// only land pixels replace the starting extremes.
std::string TemperatureReport(const Area& area, double minutes, int hour) {
  double coldest = 1e9, warmest = -1e9;
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x) {
      const WorldPoint p = worldPoint(area, x, y);
      if (groundAt(p) != Ground::Land) continue;
      const double t = temperatureAt(p, minutes);
      coldest = std::min(coldest, t);
      warmest = std::max(warmest, t);
    }
  char text[400];
  std::snprintf(text, sizeof text,
                "Lämpötila klo %02d.00\n"
                "Kylmintä %ld °C, lämpimintä %ld °C.\n"
                "Värit kahden asteen välein, sininen -12 °C ja punainen +18 °C.\n",
                hour, std::lround(coldest), std::lround(warmest));
  return text;
}

}  // namespace demodata
