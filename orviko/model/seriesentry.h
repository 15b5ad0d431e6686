// One image series as the program shows it: its settings from the series section of
// ORVIKO.INI and the image files of its directory with their times and selection.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string_view>
#include <vector>

#include "orviko/model/imagelist.h"
#include "orviko/model/resstring.h"

class ProfileChange;

// One image file of a series.
struct FrameEntry {
  ResString fileName;  // within the series' image directory
  bool selected{false};
  std::tm imageTime{};
};

// The image files of one series, oldest first, with its layers and directories. Exactly the
// first `count` slots of `frames` hold entries; every copy, assignment and destruction checks
// that and reports a breach as an internal error (a missing entry then counts as empty).
struct FrameList {
  int count{0};
  std::array<std::unique_ptr<FrameEntry>, kMaxImageFiles> frames;
  ResString foregroundLayer;
  ResString backgroundLayer;
  ResString imageDirectory;
  ResString backgroundDirectory;
  ResString foregroundDirectory;
  bool colourLayers{false};

  FrameList() = default;
  FrameList(const FrameList& other);
  FrameList& operator=(const FrameList& other);
  FrameList(FrameList&& other) noexcept;
  FrameList& operator=(FrameList&& other) noexcept;
  ~FrameList();
};

enum class ShowMode : std::uint8_t {
  All = 0,     // every frame
  Newest = 1,  // the newest n
  Chosen = 2,  // frames chosen one by one
};

// The image files of a series' directory (at most kMaxImageFiles, oldest first; counted only
// without `records`), where it is a directory of the store (IsStoreImageDirectory): a series
// whose directory lies elsewhere lists none.
int ListSeriesImages(std::string_view imageDirectory, std::vector<ImageFileRecord>* records);
// The directories, layers and image files of series `id`; every frame selected. A layer is taken
// only where its directory and name are plain (IsPlainSubdirectory).
FrameList LoadFrames(std::string_view id);
// Sets n for the mode (All: the count; Chosen: 0; Newest: unchanged) and selects exactly the
// n newest frames.
void SelectNewest(FrameList& frames, ShowMode mode, int& n);
int CountSelected(const FrameList& frames);

struct SeriesEntry {
  ResString identifier;
  ResString description;
  ShowMode showMode{ShowMode::All};
  int newestCount{0};  // n of ShowMode::Newest
  int size{1};         // window size factor 1 or 2; any other stored value reads as 1
  int twoWindows{0};
  int textWindow{0};
  int zoom{1};         // 1, 2, 4 or 8
  int zoomX{1};
  int zoomY{1};
  int interval{1000};  // milliseconds between frames, at most kMaxFrameInterval
  int autoStart{0};
  FrameList frames;
  // The series whose section size and interval were read from, and what the read made of its
  // Koko and Viive: Save writes either back into that section only when it was changed, so a
  // value set there by hand that the program holds to its range (Koko=3, Viive=-20) stays.
  ResString readFrom;
  int sizeAsRead{1};
  int intervalAsRead{1000};

  SeriesEntry() = default;
  // Reads series `id` from ORVIKO.INI and lists its image directory.
  explicit SeriesEntry(std::string_view id);

  // Lists the image directory again, keeping the show mode; frames chosen one by one stay.
  // At most [Asetukset] Kuvamäärä frames are selected (100 when not set or negative, 0 for no
  // limit).
  void Refresh();
  // Writes the settings into the series section; Koko and Viive only where they changed. The
  // section is written in one rewrite of ORVIKO.INI, or as part of `change`.
  void Save() const;
  void Save(ProfileChange& change) const;
};

// The longest interval between frames.
inline constexpr int kMaxFrameInterval = 30000;
// The dialogs show and take intervals in tenths of a second.
inline constexpr int kIntervalTenth = 100;
