// The GIF writer's animations, read back through giflib (every frame, its delay and colour
// table, the loop) and through GIFPIX as the main program loads it (the first frame).
#include <gtest/gtest.h>

#include <cstdint>

#include "readers/gifwriter/gifwriter.h"
#include "readers/tests/readertest.h"
#include "testsupport/giflibreader.h"

namespace {

using gifwriter::GifAnimation;
using gifwriter::IndexedImage;
using gifwriter::Rgb;

// The seed changes the colours but not the count. With one seed, a shorter ramp is the beginning
// of a longer one, which lets the five-colour frame below use the global table. Green falls by one
// from entry to entry, so up to 256 colours all differ.
std::vector<Rgb> Ramp(int count, int seed) {
  std::vector<Rgb> colours;
  for (int i = 0; i < count; ++i)
    colours.push_back({std::uint8_t(i * 3 + seed), std::uint8_t(255 - i), std::uint8_t(i * 7 + seed * 5)});
  return colours;
}

// Smooth pictures make long LZW strings; noisy ones fill the code table and restart it.
IndexedImage Picture(int width, int height, std::vector<Rgb> colours, bool noisy, int seed) {
  const int count = static_cast<int>(colours.size());
  IndexedImage image(width, height, std::move(colours));
  std::uint32_t state = 12345u + static_cast<std::uint32_t>(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // A fixed generator and not a random one: the same seed gives the same picture in each run.
      // The upper bits are used below because the low bits of such a generator repeat after a few
      // steps.
      state = state * 1103515245u + 12345u;
      // The remainder keeps each index within the palette. A smooth picture has patches 7 pixels
      // wide and 5 rows high.
      image.at(x, y) = std::uint8_t(noisy ? (state >> 16) % count : (x / 7 + y / 5 + seed) % count);
    }
  return image;
}

// Frames are compared by colour and not by index, since the table a frame is stored with need not
// be the palette it was given. An index beyond the palette counts as black.
std::vector<std::uint32_t> Rgbs(const IndexedImage& image) {
  std::vector<std::uint32_t> rgb;
  for (std::uint8_t index : image.pixels) {
    const Rgb c = index < image.palette.size() ? image.palette[index] : Rgb{};
    rgb.push_back((std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue);
  }
  return rgb;
}

class GifWriterTest : public ::testing::Test {
 protected:
  std::filesystem::path Write(const std::string& name, GifAnimation& animation) {
    // Finish has to come before TakeBytes, or the file would lack its trailer. The animation is
    // used up by this: it takes no frames afterwards.
    animation.Finish();
    const gifwriter::Bytes bytes = animation.TakeBytes();
    const auto path = workspace_.cwd() / name;
    testsupport::writeFile(path, std::string(bytes.begin(), bytes.end()));
    return path;
  }

  testsupport::ScopedWorkspace workspace_;
};

struct Frame {
  IndexedImage image;
  int delay{0};
  bool ownTable{false};  // expected: a local colour table
};

TEST_F(GifWriterTest, FramesKeepTheirPixelsDelaysAndColourTablesAndLoopForEver) {
  // The first frame sets the global table, and each later one tests whether that table is used
  // again or a local one is written. 65535 is the largest delay that the two bytes of a GIF hold.
  const std::vector<Frame> frames = {
      {Picture(120, 90, Ramp(16, 0), false, 0), 10, false},
      // The same colours: the global table serves.
      {Picture(120, 90, Ramp(16, 0), true, 1), 20, false},
      // Fewer colours, each as in the global table: it serves too.
      {Picture(120, 90, Ramp(5, 0), false, 2), 0, false},
      // Other colours, and more of them than the global table holds.
      {Picture(120, 90, Ramp(200, 9), true, 3), 300, true},
      {Picture(120, 90, Ramp(16, 4), false, 4), 65535, true},
  };
  GifAnimation animation;
  for (const Frame& f : frames) ASSERT_TRUE(animation.AddFrame(f.image, f.delay));
  EXPECT_EQ(animation.FrameCount(), 5);
  const auto path = Write("loop.gif", animation);

  const testsupport::GiflibFile gif = testsupport::ReadWithGiflib(path);
  ASSERT_TRUE(gif.read) << gif.error;
  EXPECT_EQ(gif.width, 120);
  EXPECT_EQ(gif.height, 90);
  EXPECT_EQ(gif.globalColours, 16);
  // A loop count of 0 means for ever.
  EXPECT_EQ(gif.loopCount, 0);
  ASSERT_EQ(gif.frames.size(), frames.size());
  for (std::size_t n = 0; n < frames.size(); ++n) {
    const testsupport::GiflibFrame& read = gif.frames[n];
    EXPECT_EQ(read.left, 0) << n;
    EXPECT_EQ(read.top, 0) << n;
    EXPECT_EQ(read.width, 120) << n;
    EXPECT_EQ(read.height, 90) << n;
    EXPECT_EQ(read.delay, frames[n].delay) << n;
    EXPECT_EQ(read.disposal, DISPOSE_DO_NOT) << n;
    EXPECT_EQ(read.localTable, frames[n].ownTable) << n;
    // EXPECT_TRUE on the comparison keeps a failure to the frame number, without printing 10800
    // pixels.
    EXPECT_TRUE(read.rgb == Rgbs(frames[n].image)) << n;
  }
}

TEST_F(GifWriterTest, GifpixReadsTheFirstFrameWithTheGlobalColours) {
  GifAnimation animation;
  const IndexedImage first = Picture(101, 50, Ramp(12, 0), true, 0);
  ASSERT_TRUE(animation.AddFrame(first, 50));
  ASSERT_TRUE(animation.AddFrame(Picture(101, 50, Ramp(40, 3), false, 1), 50));
  const auto path = Write("R5121430.GIF", animation);

  readertest::LoadedReader reader("GIFPIX.DLL");
  ASSERT_TRUE(reader.loaded());
  const auto dib = reader.Read(path);
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->header().biWidth, 101);
  EXPECT_EQ(dib->header().biHeight, 50);
  EXPECT_EQ(dib->header().biClrUsed, 16u);  // twelve colours in a table of 16
  // Only the twelve given colours are checked, not the four entries that fill up the table.
  for (int i = 0; i < 12; ++i) {
    const Rgb c = first.palette[i];
    EXPECT_TRUE(readertest::SameColour(dib->colour(i), c.red, c.green, c.blue)) << i;
  }
  int differing = 0;
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 101; ++x) differing += dib->pixel(x, y) != first.at(x, y);
  EXPECT_EQ(differing, 0);
  // The one line comes from the loop extension that the writer puts in; the reader logs it and
  // goes on.
  EXPECT_EQ(readertest::ReadText(workspace_.cwd() / "GIFPIX.ERR"),
            path.string() + " | MESSAGE | got a 'Application Extension' extension\r\n");
}

TEST_F(GifWriterTest, PicturesOfEverySizeAndColourCountSurviveTheCompressor) {
  struct Case {
    int width, height, colours;
    bool noisy;
  };
  // A GIF table holds a power of two, so 129 colours is the first count that needs 256 entries,
  // and one colour lies below the smallest table of two. The noisy 256-colour pictures put the
  // most strain on the code table.
  const Case cases[] = {{1, 1, 1, false}, {1, 1, 2, true},   {3, 200, 4, true},
                        {640, 3, 256, true}, {333, 222, 256, true}, {255, 255, 129, false}};
  for (const Case& c : cases) {
    GifAnimation animation;
    const IndexedImage image = Picture(c.width, c.height, Ramp(c.colours, 1), c.noisy, 0);
    ASSERT_TRUE(animation.AddFrame(image, 1));
    const testsupport::GiflibFile gif = testsupport::ReadWithGiflib(Write("picture.gif", animation));
    ASSERT_TRUE(gif.read) << gif.error << " " << c.width << "x" << c.height;
    ASSERT_EQ(gif.frames.size(), 1u);
    EXPECT_TRUE(gif.frames[0].rgb == Rgbs(image)) << c.width << "x" << c.height << " " << c.colours;
  }
}

TEST_F(GifWriterTest, PixelsBeyondThePaletteReadAsBlackInATableLongEnough) {
  IndexedImage image(4, 1, Ramp(2, 1));
  // Index 5 needs a table of at least six entries, which rounds up to eight although the palette
  // has two colours.
  image.pixels = {0, 1, 5, 1};
  GifAnimation animation;
  ASSERT_TRUE(animation.AddFrame(image, 0));
  const testsupport::GiflibFile gif = testsupport::ReadWithGiflib(Write("short.gif", animation));
  ASSERT_TRUE(gif.read) << gif.error;
  EXPECT_EQ(gif.globalColours, 8);
  ASSERT_EQ(gif.frames.size(), 1u);
  EXPECT_EQ(gif.frames[0].rgb[2], 0u);
  EXPECT_TRUE(gif.frames[0].rgb == Rgbs(image));
}

TEST_F(GifWriterTest, FramesThatDoNotFitAreRefusedAndNothingComesOfThem) {
  // The first three frames are refused for having no width, for 15 pixels where 4 x 4 needs 16,
  // and for one colour more than 256. Not even a file header may come of them.
  GifAnimation animation;
  EXPECT_FALSE(animation.AddFrame(IndexedImage(0, 5, Ramp(2, 0)), 10));
  IndexedImage cut(4, 4, Ramp(2, 0));
  cut.pixels.resize(15);
  EXPECT_FALSE(animation.AddFrame(cut, 10));
  EXPECT_FALSE(animation.AddFrame(IndexedImage(4, 4, Ramp(257, 0)), 10));
  EXPECT_TRUE(animation.TakeBytes().empty());

  ASSERT_TRUE(animation.AddFrame(IndexedImage(4, 4, Ramp(2, 0)), 10));
  EXPECT_FALSE(animation.TakeBytes().empty());
  // The first accepted frame fixes the size of the animation.
  EXPECT_FALSE(animation.AddFrame(IndexedImage(4, 5, Ramp(2, 0)), 10));  // another size
  EXPECT_TRUE(animation.TakeBytes().empty());
  animation.Finish();
  // TakeBytes hands over what has gathered since the last call. The header and the frame were
  // taken above, so only the trailer byte is left.
  EXPECT_EQ(animation.TakeBytes(), gifwriter::Bytes{0x3B});
  EXPECT_FALSE(animation.AddFrame(IndexedImage(4, 4, Ramp(2, 0)), 10));
  // Refused frames are not counted.
  EXPECT_EQ(animation.FrameCount(), 1);

  // Finishing without a frame writes nothing, not even the trailer.
  GifAnimation empty;
  empty.Finish();
  EXPECT_TRUE(empty.TakeBytes().empty());
}

}  // namespace
