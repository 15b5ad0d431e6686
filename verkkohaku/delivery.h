// Files into the download directory, each written under a private name and taking its own
// only when it is complete (the file module's NewFile): a fetch killed at any point leaves
// nothing half-written there, and filing never meets a file in the middle of being written.
// A picture takes its name only after it has decoded through its reader to the size asked for.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "verkkohaku/framecheck.h"

namespace verkkohaku {

// The first lines of the wrapped files filing unwraps.
inline constexpr const char* kBackgroundTag = "KZ_TAUSTA";
inline constexpr const char* kCatalogueTag = "KZ_LUETTELO";

class Delivery {
 public:
  explicit Delivery(std::string directory) : directory_(std::move(directory)) {}

  const std::string& Directory() const { return directory_; }
  // A file of this name already waits in the directory, not yet filed.
  bool Holds(const std::string& name) const;

  struct PictureCheck {
    const PictureFormat* format{nullptr};
    int width{0};
    int height{0};
  };
  // Writes `bytes` as `name`, dated `time`, once they have decoded to the size asked for;
  // nothing on success, else the reason, and nothing is left behind.
  std::optional<std::string> Picture(const std::string& name, std::string_view bytes, std::time_t time,
                                     const PictureCheck& check, PictureReaders& readers);
  // Whether `bytes` decode to the size asked for, without keeping them anywhere.
  std::optional<std::string> CheckPicture(std::string_view bytes, const PictureCheck& check, PictureReaders& readers);
  bool File(const std::string& name, std::string_view bytes, std::time_t time);
  // A wrapped file `name`: the tag, a line of no meaning, the name its content takes, the content.
  bool Wrapped(const std::string& name, const char* tag, const std::string& newName, std::string_view content,
               std::time_t time);

 private:
  std::string directory_;
};

}  // namespace verkkohaku
