#include "orviko/frames/frameseries.h"

#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "orviko/frames/framereadahead.h"
#include "orviko/frames/seriesload.h"
#include "orviko/frames/textfile.h"
#include "orviko/model/catalogue.h"
#include "orviko/model/filenames.h"
#include "orviko/model/memorypool.h"
#include "orviko/model/messagesallowed.h"
#include "orviko/model/report.h"
#include "orviko/model/reportnumbers.h"
#include "orviko/model/seriesentry.h"
#include "orviko/model/textnumbers.h"
#include "platform/core/paths.h"

namespace {

constexpr const char* kModule = "SERIES";

// File times before 1981 are no real image dates (a DOS file date starts at 1980).
constexpr int kFirstRealYear = 81;

// The name with the characters after its last dot replaced by "TXT": R5121430.GIF gives
// R5121430.TXT.
std::string textFileName(std::string_view imageName) {
  const std::size_t dot = imageName.rfind('.');
  if (dot == std::string_view::npos) return {};
  return std::string(imageName.substr(0, dot + 1)) + ResString(textnumber::kTextExtension).Text();
}

// The text that accompanies an image, empty when there is none.
ResString readFrameText(const platform::DirectoryNames& texts, std::string_view imageName) {
  const std::string name = textFileName(imageName);
  const std::string path = name.empty() ? std::string() : texts.Find(name);
  return path.empty() ? ResString() : ResString(ReadTextFile(path).c_str());
}

ResString frameTitle(const char* titleName, const std::tm& time) {
  if (time.tm_year < kFirstRealYear) return ResString(titleName);
  return FormatText("%s - %d.%2d. %2d:%02d",
                    {titleName, time.tm_mday, time.tm_mon + 1, time.tm_hour, time.tm_min});
}

// Only a file of a series directory of the store is offered: whatever a series section names
// elsewhere, the question never deletes a file outside.
void askToDeleteDamaged(const FrameList& list, const std::string& path, SeriesLoadListener& listener) {
  if (!MessagesAllowed() || !IsStoreImageDirectory(list.imageDirectory.Text())) return;
  const ResString question = FormatText(ResString(textnumber::kDeleteDamaged).Text(), {path.c_str()});
  if (listener.AskToDeleteDamaged(ResString(textnumber::kRejectedCaption).Text(), question.Text(),
                                  textnumber::kDeleteDamaged)) {
    std::remove(path.c_str());
  }
}

// What kept a bitmap from being read, told as it was found.
void tellFailure(const FrameBitmap& bitmap, SeriesLoadListener& listener) {
  if (bitmap.Failure()) listener.LoadFailed(*bitmap.Failure());
}

// "Luetaan tiedostoa: name (k/total)" for each file dealt with.
class Progress {
 public:
  Progress(int total, SeriesLoadListener& listener) : total_(total), listener_(listener) {}

  void Step(std::string_view name) {
    ++done_;
    listener_.LoadProgress(FormatText(ResString(textnumber::kLoadProgress).Text(), {name, done_, total_}).Text());
  }

 private:
  int total_{0};
  int done_{0};
  SeriesLoadListener& listener_;
};

// The path of a layer, empty when the series has none of that kind.
std::string layerPath(const ResString& name, const ResString& directory) {
  if (*name.Text() == '\0') return {};
  return platform::ResolveCaseInsensitive(JoinPath(directory.Text(), name.Text()).Text());
}

std::unique_ptr<FrameBitmap> loadLayer(const ResString& name, FrameReadAhead& reads, bool whiteKey,
                                       Progress& progress, SeriesLoadListener& listener) {
  if (*name.Text() == '\0') return nullptr;
  progress.Step(name.Text());
  auto layer = std::make_unique<FrameBitmap>(reads.Take(), nullptr, nullptr, whiteKey);
  tellFailure(*layer, listener);
  if (!layer->IsValid()) layer.reset();
  return layer;
}

// An image file of the load and the entry that names it.
struct FrameFile {
  const FrameEntry* entry{nullptr};
  std::string path;
};

// Queues the files in the order they are dealt with, the layers first, then the selected
// frames newest first; other cores may read them ahead, while everything the user sees
// follows this order. Returns the frames' files in that order.
std::vector<FrameFile> queueReads(const FrameList& list, const platform::DirectoryNames& texts,
                                  FrameReadAhead& reads) {
  for (const std::string& layer : {layerPath(list.foregroundLayer, list.foregroundDirectory),
                                   layerPath(list.backgroundLayer, list.backgroundDirectory)})
    if (!layer.empty()) reads.Add(layer);
  std::vector<FrameFile> files;
  for (int i = 1; i <= list.count && i <= FrameSeries::kMaxFrames; ++i) {
    const FrameEntry* entry = list.frames[list.count - i].get();
    if (!entry || !entry->selected) continue;
    // Named as the directory listing found it.
    std::string path = JoinPath(texts.Directory(), entry->fileName.Text()).Text();
    reads.Add(path);
    files.push_back({entry, std::move(path)});
  }
  return files;
}

}  // namespace

FrameSeries::FrameSeries(const SeriesEntry& settings, const char* titleName, const bool& abort,
                         SeriesLoadListener& listener) {
  const FrameList& list = settings.frames;
  const bool whiteKey = list.colourLayers;
  const int total = CountSelected(list) + (*list.foregroundLayer.Text() ? 1 : 0) +
                    (*list.backgroundLayer.Text() ? 1 : 0);
  Progress shown(total, listener);
  // One listing of the image directory's text files serves every frame: its text is found
  // there without regard to case, with no scan of the directory per file.
  const platform::DirectoryNames texts(platform::ToSlashes(list.imageDirectory.Text()), IsTextFileName);
  FrameReadAhead reads;
  const std::vector<FrameFile> files = queueReads(list, texts, reads);

  const auto overlay = loadLayer(list.foregroundLayer, reads, whiteKey, shown, listener);
  const auto background = loadLayer(list.backgroundLayer, reads, whiteKey, shown, listener);
  for (const FrameFile& file : files) {
    if (abort) break;
    // The safety pool is gone only when memory has run out: stop before using more.
    if (!SafetyPoolHeld()) {
      listener.LoadFailed({textnumber::kOutOfMemory, {}, kModule, reportnumber::kSafetyPoolGoneWhileLoading});
      break;
    }
    shown.Step(file.entry->fileName.Text());
    std::unique_ptr<FrameBitmap> bitmap(
        new (std::nothrow) FrameBitmap(reads.Take(), overlay.get(), background.get(), whiteKey));
    if (!bitmap) {
      listener.LoadFailed({textnumber::kOutOfMemory, {}, kModule, reportnumber::kNoRoomForFrame});
      break;
    }
    if (!bitmap->IsValid()) {
      tellFailure(*bitmap, listener);
      bitmap.reset();
      askToDeleteDamaged(list, file.path, listener);
      continue;
    }
    frames_.push_back({std::move(bitmap), readFrameText(texts, file.entry->fileName.Text()),
                       frameTitle(titleName, file.entry->imageTime)});
  }

  if (frames_.empty()) {
    listener.LoadFailed({textnumber::kNoFrames, {}, nullptr, 0});
    return;
  }
  size_ = Frame(1)->Size();
}

FrameSeries::~FrameSeries() = default;

int FrameSeries::Resolve(int n) const {
  if (n <= 0) return current_;
  return n > Count() ? Count() : n;
}

const FrameSeries::LoadedFrame* FrameSeries::loadedFrame(int n) const {
  n = Resolve(n);
  if (n < 1 || n > Count()) return nullptr;
  return &frames_[Count() - n];
}

bool FrameSeries::SetCurrent(int n) {
  if (n < 1 || n > Count()) return false;
  current_ = n;
  return true;
}

int FrameSeries::Next() {
  if (current_ < Count()) ++current_;
  return current_;
}

int FrameSeries::Prev() {
  if (current_ > 1) --current_;
  return current_;
}

const FrameBitmap* FrameSeries::Frame(int n) const {
  if (n < 1 || n > Count()) return nullptr;
  return frames_[Count() - n].bitmap.get();
}

const ResString& FrameSeries::Text(int n) const {
  static const ResString empty;
  const LoadedFrame* slot = loadedFrame(n);
  return slot ? slot->text : empty;
}

ResString FrameSeries::Caption(int n) const {
  const LoadedFrame* slot = loadedFrame(n);
  if (!slot) return {};
  const std::string_view text = slot->text.Text();
  const std::size_t lineEnd = text.find_first_of("\r\n");
  const bool moreLines = lineEnd != std::string_view::npos;
  const std::string firstLine(text.substr(0, lineEnd));
  ResString caption(firstLine.empty() ? slot->title.Text() : firstLine.c_str());
  if (moreLines) caption.Append(ResString(textnumber::kFrameCaptionSuffix).Text());
  return caption;
}

void FrameSeries::DrawFrame(QPainter& painter, const PixelRect& destination,
                            const PixelRect& source, int n) const {
  if (const LoadedFrame* slot = loadedFrame(n)) slot->bitmap->Draw(painter, destination, source);
}
