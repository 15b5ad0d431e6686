// A GIF file read through giflib, the independent decoder the tests hold our GIF files against:
// the screen, every frame with its pixels in their colours, its delay and whether it brought
// its own colour table, and the loop count of the looping extension.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct GiflibFrame {
  int left{0};
  int top{0};
  int width{0};
  int height{0};
  bool localTable{false};
  int delay{-1};     // hundredths of a second; -1 without a graphic control extension
  int disposal{-1};
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB per pixel, top row first
};

struct GiflibFile {
  bool read{false};
  std::string error;
  int width{0};
  int height{0};
  int globalColours{0};  // 0 without a global table
  int loopCount{-1};     // -1 without a looping extension
  std::vector<GiflibFrame> frames;
};

namespace giflibdetail {

inline std::uint32_t Packed(const GifColorType& c) {
  return (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) | c.Blue;
}

// The application extension "NETSCAPE2.0" is followed by a sub-block 1 holding the count.
inline int LoopCount(const SavedImage& image) {
  for (int i = 0; i + 1 < image.ExtensionBlockCount; ++i) {
    const ExtensionBlock& app = image.ExtensionBlocks[i];
    const ExtensionBlock& data = image.ExtensionBlocks[i + 1];
    if (app.Function == APPLICATION_EXT_FUNC_CODE && app.ByteCount == 11 &&
        std::memcmp(app.Bytes, "NETSCAPE2.0", 11) == 0 && data.Function == CONTINUE_EXT_FUNC_CODE &&
        data.ByteCount == 3 && data.Bytes[0] == 1)
      return data.Bytes[1] | (data.Bytes[2] << 8);
  }
  return -1;
}

}  // namespace giflibdetail

inline GiflibFile ReadWithGiflib(const std::filesystem::path& path) {
  GiflibFile file;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) {
    file.error = GifErrorString(error);
    return file;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    file.error = GifErrorString(gif->Error);
    DGifCloseFile(gif, &error);
    return file;
  }
  file.read = true;
  file.width = gif->SWidth;
  file.height = gif->SHeight;
  file.globalColours = gif->SColorMap ? gif->SColorMap->ColorCount : 0;
  for (int n = 0; n < gif->ImageCount; ++n) {
    const SavedImage& image = gif->SavedImages[n];
    if (n == 0) file.loopCount = giflibdetail::LoopCount(image);
    GiflibFrame frame;
    frame.left = image.ImageDesc.Left;
    frame.top = image.ImageDesc.Top;
    frame.width = image.ImageDesc.Width;
    frame.height = image.ImageDesc.Height;
    frame.localTable = image.ImageDesc.ColorMap != nullptr;
    if (GraphicsControlBlock control; DGifSavedExtensionToGCB(gif, n, &control) == GIF_OK) {
      frame.delay = control.DelayTime;
      frame.disposal = control.DisposalMode;
    }
    const ColorMapObject* map = frame.localTable ? image.ImageDesc.ColorMap : gif->SColorMap;
    const std::size_t count = static_cast<std::size_t>(frame.width) * frame.height;
    for (std::size_t i = 0; i < count; ++i) {
      const int index = image.RasterBits[i];
      frame.rgb.push_back(map && index < map->ColorCount ? giflibdetail::Packed(map->Colors[index]) : 0xFFFFFFFFu);
    }
    file.frames.push_back(std::move(frame));
  }
  DGifCloseFile(gif, &error);
  return file;
}

}  // namespace testsupport
