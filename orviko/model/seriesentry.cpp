#include "orviko/model/seriesentry.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "orviko/model/catalogue.h"
#include "orviko/model/filenames.h"
#include "orviko/model/profilefile.h"
#include "orviko/model/profilenames.h"
#include "orviko/model/report.h"
#include "orviko/model/reportnumbers.h"
#include "orviko/model/textnumbers.h"

namespace pn = profilename;

namespace {

constexpr const char* kModule = "ANIMATIO";
constexpr int kDefaultImageLimit = 100;
constexpr int kDefaultInterval = 1000;

// Exactly the first `count` slots are filled: an empty slot inside the count, a filled one
// beyond it or a count out of range is an internal error, reported once per check.
bool slotsConsistent(const FrameList& list) {
  if (list.count < 0 || list.count > kMaxImageFiles) return false;
  for (int i = 0; i < kMaxImageFiles; ++i) {
    if ((list.frames[i] != nullptr) != (i < list.count)) return false;
  }
  return true;
}

// The slots that may be walked, whatever the count says.
int walkableCount(const FrameList& list) { return std::clamp(list.count, 0, kMaxImageFiles); }

void checkSlots(const FrameList& list) {
  ReportFailure(!slotsConsistent(list), textnumber::kInternalError, kModule, reportnumber::kBrokenFrameList);
}

// The path less its "./", base directory and "/": the part the series section stores.
std::string belowBase(const ResString& path, unsigned baseKey) {
  const std::string full = path.Text();
  const std::size_t baseLength =
      std::string(ProfileFile().GetText(pn::kCatalogue, baseKey, "").Text()).size() + 3;
  return full.size() > baseLength ? full.substr(baseLength) : std::string();
}

// A layer's name, where it and its directory below their base are plain (or the directory not
// set): a layer elsewhere is no layer of the series.
ResString layerName(const ProfileFile& config, const ResString& section, unsigned key) {
  const ResString name = config.GetText(section, key, "");
  const std::string directory = config.GetText(section, pn::kSeriesLayerDir, "").Text();
  const bool inStore = IsPlainSubdirectory(name.Text()) && (directory.empty() || IsPlainSubdirectory(directory));
  return inStore ? name : ResString();
}

int storedSize(int size) { return size == 1 || size == 2 ? size : 1; }

// The interval is an unsigned 16-bit number: 45000 is above the limit, and so is -20.
int storedInterval(int interval) {
  return std::min<int>(static_cast<std::uint16_t>(interval), kMaxFrameInterval);
}

// Selects exactly the `selected` newest frames.
void selectNewestFrames(FrameList& frames, int selected) {
  for (int i = 0; i < walkableCount(frames); ++i) {
    if (frames.frames[i]) frames.frames[i]->selected = selected >= frames.count - i;
  }
}

}  // namespace

FrameList::FrameList(const FrameList& other)
    : count(walkableCount(other)),
      foregroundLayer(other.foregroundLayer),
      backgroundLayer(other.backgroundLayer),
      imageDirectory(other.imageDirectory),
      backgroundDirectory(other.backgroundDirectory),
      foregroundDirectory(other.foregroundDirectory),
      colourLayers(other.colourLayers) {
  checkSlots(other);
  for (int i = 0; i < count; ++i) {
    frames[i] = other.frames[i] ? std::make_unique<FrameEntry>(*other.frames[i])
                                : std::make_unique<FrameEntry>();
  }
}

FrameList& FrameList::operator=(const FrameList& other) {
  if (this != &other) *this = FrameList(other);
  return *this;
}

FrameList::FrameList(FrameList&& other) noexcept
    : count(other.count),
      frames(std::move(other.frames)),
      foregroundLayer(other.foregroundLayer),
      backgroundLayer(other.backgroundLayer),
      imageDirectory(other.imageDirectory),
      backgroundDirectory(other.backgroundDirectory),
      foregroundDirectory(other.foregroundDirectory),
      colourLayers(other.colourLayers) {
  other.count = 0;
}

FrameList& FrameList::operator=(FrameList&& other) noexcept {
  if (this == &other) return *this;
  checkSlots(*this);
  count = other.count;
  frames = std::move(other.frames);
  other.count = 0;
  foregroundLayer = other.foregroundLayer;
  backgroundLayer = other.backgroundLayer;
  imageDirectory = other.imageDirectory;
  backgroundDirectory = other.backgroundDirectory;
  foregroundDirectory = other.foregroundDirectory;
  colourLayers = other.colourLayers;
  return *this;
}

FrameList::~FrameList() { checkSlots(*this); }

int ListSeriesImages(std::string_view imageDirectory, std::vector<ImageFileRecord>* records) {
  if (!IsStoreImageDirectory(imageDirectory)) {
    if (records) records->clear();
    return 0;
  }
  return ListImageFiles(imageDirectory, records, IsImageFileName, kMaxImageFiles);
}

FrameList LoadFrames(std::string_view id) {
  FrameList list;
  list.imageDirectory = SeriesImageDir(id);
  list.backgroundDirectory = SeriesBackgroundDir(id);
  list.foregroundDirectory = SeriesForegroundDir(id);
  const ProfileFile config;
  const ResString section = SeriesSection(id);
  list.backgroundLayer = layerName(config, section, pn::kSeriesBackground);
  list.foregroundLayer = layerName(config, section, pn::kSeriesForeground);
  list.colourLayers = config.GetInt(section, pn::kSeriesColour, 0) != 0;

  std::vector<ImageFileRecord> records;
  records.reserve(kMaxImageFiles + 1);
  ListSeriesImages(list.imageDirectory.Text(), &records);
  for (const ImageFileRecord& record : records) {
    auto frame = std::make_unique<FrameEntry>();
    frame->fileName.Assign(record.name.c_str());
    frame->selected = true;
    frame->imageTime = record.imageTime;
    list.frames[list.count++] = std::move(frame);
  }
  return list;
}

void SelectNewest(FrameList& frames, ShowMode mode, int& n) {
  if (mode == ShowMode::All) n = frames.count;
  if (mode == ShowMode::Chosen) n = 0;
  selectNewestFrames(frames, n);
}

int CountSelected(const FrameList& frames) {
  int selected = 0;
  for (int i = 0; i < walkableCount(frames); ++i) {
    if (frames.frames[i] && frames.frames[i]->selected) ++selected;
  }
  return selected;
}

SeriesEntry::SeriesEntry(std::string_view id)
    : identifier(std::string(id).c_str()), description(SeriesDescription(id)), frames(LoadFrames(id)) {
  const ProfileFile config;
  const ResString section = SeriesSection(id);
  const int newest = config.GetInt(section, pn::kSeriesShowNewest, 0);
  showMode = newest != 0 ? ShowMode::Newest : ShowMode::All;
  newestCount = newest != 0 ? newest : frames.count;
  SelectNewest(frames, showMode, newestCount);
  size = storedSize(config.GetInt(section, pn::kSeriesSize, 1));
  twoWindows = config.GetInt(section, pn::kSeriesTwoWindows, 0);
  textWindow = config.GetInt(section, pn::kSeriesTextWindow, 0);
  interval = storedInterval(config.GetInt(section, pn::kSeriesInterval, kDefaultInterval));
  readFrom = identifier;
  sizeAsRead = size;
  intervalAsRead = interval;
  zoom = config.GetInt(section, pn::kSeriesZoom, 1);
  zoomX = config.GetInt(section, pn::kSeriesZoomX, 1);
  zoomY = config.GetInt(section, pn::kSeriesZoomY, 1);
  autoStart = config.GetInt(section, pn::kSeriesAutoStart, 0);
}

void SeriesEntry::Refresh() {
  if (showMode == ShowMode::Chosen) return;
  FrameList fresh = LoadFrames(identifier.Text());
  if (showMode == ShowMode::All) newestCount = fresh.count;
  SelectNewest(fresh, showMode, newestCount);
  int limit = ProfileFile().GetInt(pn::kSettings, pn::kImageLimit, kDefaultImageLimit);
  // A negative limit, which no dialog writes, would show nothing: it reads as not set.
  if (limit < 0) limit = kDefaultImageLimit;
  if (limit == 0 || newestCount < limit) limit = newestCount;
  selectNewestFrames(fresh, limit);
  frames = std::move(fresh);
}

void SeriesEntry::Save() const {
  ProfileChange change;
  Save(change);
  change.Commit();
}

void SeriesEntry::Save(ProfileChange& change) const {
  const ResString section = SeriesSection(identifier.Text());
  change.PutText(section, pn::kSeriesDescription, description.Text());
  change.PutText(section, pn::kSeriesImageDir,
                 belowBase(frames.imageDirectory, pn::kCatalogueImagesBase).c_str());
  change.PutText(section, pn::kSeriesLayerDir,
                 belowBase(frames.backgroundDirectory, pn::kCatalogueBackgroundsBase).c_str());
  change.PutText(section, pn::kSeriesBackground, frames.backgroundLayer.Text());
  change.PutText(section, pn::kSeriesForeground, frames.foregroundLayer.Text());
  change.PutInt(section, pn::kSeriesShowNewest, showMode != ShowMode::All ? newestCount : 0);
  // Koko and Viive go back into the section they were read from only when they were changed.
  const bool readHere = std::strcmp(readFrom.Text(), identifier.Text()) == 0;
  const struct {
    unsigned key;
    int value;
    bool write;
  } numbers[] = {
      {pn::kSeriesSize, size, !readHere || size != sizeAsRead},
      {pn::kSeriesTwoWindows, twoWindows, true},
      {pn::kSeriesTextWindow, textWindow, true},
      {pn::kSeriesZoom, zoom, true},
      {pn::kSeriesZoomX, zoomX, true},
      {pn::kSeriesZoomY, zoomY, true},
      {pn::kSeriesAutoStart, autoStart, true},
      {pn::kSeriesInterval, interval, !readHere || interval != intervalAsRead},
  };
  for (const auto& number : numbers)
    if (number.write) change.PutInt(section, number.key, number.value);
}
