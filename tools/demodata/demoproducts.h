// The demo's products: the series the demo installation holds, the products its service offers
// beside them, the map layers of each, and the writing of their frames. The demo installation
// (demodata) and the demo service (servicesim --demo) draw from this one list, so that what the
// service sends fits what the installation shows.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/demodata/indexedimage.h"
#include "tools/demodata/pngwriter.h"
#include "tools/demodata/weatherscenes.h"

namespace demodata {

enum class FileKind { Gif, Bmp, Png };

// The file name extension of a kind, with its dot (".GIF").
const char* Extension(FileKind kind);
// The text file beside a frame: none, a radar report or a temperature report.
enum class FrameText { None, Radar, Temperature };

struct ProductPlan {
  char letter{'?'};
  FileKind kind{FileKind::Gif};
  int frames{0};  // how many the installation starts with; 0 for a product not ordered yet
  int stepMinutes{10};
  Area area{};
  std::function<IndexedImage(const Area&, double)> picture;
  FrameText text{FrameText::None};
  int textEvery{1};  // every n-th step of the clock gets the text file
  // Its entry in the service's product catalogue (none without a series).
  const char* series{""};
  const char* description{""};
  const char* layerFolder{""};
  const char* background{""};
  const char* foreground{""};
  const char* information{""};  // the product's information text
};

struct LayerPlan {
  const char* base{""};
  const char* folder{""};
  const char* name{""};
  std::function<IndexedImage(const Area&)> picture;
  Area area{};
};

// The directories of the demo, relative to the working directory, as ORVIKO.INI names them.
inline constexpr const char* kImagesBase = "KUVAT";
inline constexpr const char* kBackgroundsBase = "TAUSTAT";
inline constexpr const char* kForegroundsBase = "EDUSTAT";
inline constexpr const char* kCataloguesBase = "LUETTELO";

// Every product of the service, the ordered ones (frames > 0) first.  A series without an
// entry of its own (the radar in PNG) is not in the product catalogue.
const std::vector<ProductPlan>& ProductPlans();
const ProductPlan* FindProductPlan(char letter);
// The map layers of every product.
const std::vector<LayerPlan>& LayerPlans();

// The newest frame of a product lies on the last whole step (of the local clock) that is at
// least a delivery delay before `now`, as a service's last delivery would.
std::time_t NewestFrameTime(std::time_t now, int stepMinutes);

// Writes a file of the demo whole (through the file module), dated `time` (now when 0), after
// making its directory. A link at `path` is kept, and the file it leads to written. False when
// the file cannot be written.
bool WriteDemoFile(const std::filesystem::path& path, std::string_view bytes, std::time_t time = 0);

// The frame of `plan` at `time` (on a step) in `directory`, with its text file when the
// product gives one to this frame, both dated `time`. False when a file cannot be written.
bool WriteFrame(const std::filesystem::path& directory, const ProductPlan& plan, std::time_t time);
// The image file and its text, as named by product letter and time code.
std::string FrameFileName(const ProductPlan& plan, std::time_t time);
// The bytes of a picture in a kind's format. PNG frames come as a palette with the key entry
// transparent, PNG overlays (`png`) in truecolour with the key pixels transparent: PNGPIX turns
// both into white, the key of a series with Väri=1.
std::vector<std::uint8_t> EncodePicture(const IndexedImage& image, FileKind kind, PngKind png = PngKind::Palette);

// The product's catalogue file: the sections that ordering it copies into ORVIKO.INI.
std::string CatalogueFile(const ProductPlan& plan);

// The demo service's answer to a fetch: for a product of the list that asks for `count`
// files newer than the 14-digit `newerThan`, new frames in the product folder, dated after
// the newest one held (by the asker or already in the folder): every step up to now, at most
// `count`, and always at least one. Returns how many frames it wrote.
int AddServiceFrames(const std::filesystem::path& productFolder, char letter, int count,
                     const std::string& newerThan, std::time_t now);

}  // namespace demodata
