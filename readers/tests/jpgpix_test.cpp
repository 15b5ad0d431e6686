// JPGPIX with JPGCONV: results, options from jpgconv.ini, the log of each run, the link between
// the two programs when JPGCONV misbehaves, and JPGCONV's own command line and exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QProcess>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <jpeglib.h>

#include "platform/core/messages.h"
#include "readers/tests/readertest.h"

namespace {

using readertest::Dib;

// A colour gradient encoded with the JPEG library, baseline or progressive (the library's
// standard script: ten scans for a colour picture).
std::string EncodeGradient(unsigned width, unsigned height, bool progressive = false) {
  unsigned char* encoded = nullptr;
  unsigned long encodedSize = 0;
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &encoded, &encodedSize);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(width * 3);
  for (unsigned y = 0; y < height; ++y) {
    for (unsigned x = 0; x < width; ++x) {
      row[3 * x] = static_cast<JSAMPLE>(x * 255 / width);
      row[3 * x + 1] = static_cast<JSAMPLE>(y * 255 / height);
      row[3 * x + 2] = static_cast<JSAMPLE>((x + y) % 256);
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string bytes(reinterpret_cast<const char*>(encoded), encodedSize);
  std::free(encoded);
  return bytes;
}

void WriteJpeg(const std::filesystem::path& path, unsigned width, unsigned height) {
  testsupport::writeFile(path, EncodeGradient(width, height));
}

// A progressive picture whose last scan (a refinement of the brightness' AC coefficients) comes
// `repeats` more times before the end of the file: every copy is a scan the decoder works
// through, as in a file made to hold the viewer for seconds.
std::string WithLastScanRepeated(const std::string& jpeg, int repeats) {
  const std::size_t end = jpeg.size() - 2;  // the end-of-image marker
  const std::size_t lastScan = jpeg.rfind("\xFF\xDA", end);
  std::string bytes = jpeg.substr(0, end);
  for (int i = 0; i < repeats; ++i) bytes += jpeg.substr(lastScan, end - lastScan);
  return bytes + jpeg.substr(end);
}

std::filesystem::path CorpusFile(const char* name) { return readertest::CorpusDir() / "jpeg" / name; }

class JpegReaderTest : public ::testing::Test {
 protected:
  std::string Log() const { return readertest::ReadText(workspace_.cwd() / "JPG2BMP.ERR"); }
  void SetOptions(const std::string& lines) {
    // Callers pass bare key=value lines. Tests change them between reads of one loaded reader, so
    // they rely on the options being looked up again for each file.
    testsupport::writeFile(workspace_.windir() / "jpgconv.ini", "[Options]\n" + lines);
  }
  std::filesystem::path Gradient(unsigned width, unsigned height) {
    const auto path = workspace_.cwd() / "K5121430.JPG";
    WriteJpeg(path, width, height);
    return path;
  }

  // Declared before reader_, so the workspace exists before the DLL is loaded and is still there
  // while it is released.
  testsupport::ScopedWorkspace workspace_;
  readertest::LoadedReader reader_{"JPGPIX.DLL"};
};

TEST_F(JpegReaderTest, AColourJpegGivesAnImageOfAtMost128Colours) {
  const auto dib = reader_.Read(Gradient(640, 480));
  ASSERT_TRUE(dib);
  // 40 bytes of header, 256 * 4 = 1024 of colour table and 640 * 480 = 307200 of pixels make
  // 308264. The table has its full length even though fewer colours are used.
  EXPECT_EQ(dib->bytes().size(), 308264u);
  const BITMAPINFOHEADER h = dib->header();
  EXPECT_EQ(h.biWidth, 640);
  EXPECT_EQ(h.biHeight, 480);
  EXPECT_EQ(h.biBitCount, 8);
  EXPECT_GE(h.biClrUsed, 2u);
  EXPECT_LE(h.biClrUsed, 128u);
  EXPECT_EQ(h.biClrImportant, h.biClrUsed);
  for (DWORD i = h.biClrUsed; i < 256; ++i) ASSERT_TRUE(readertest::SameColour(dib->colour(i), 0, 0, 0));
  for (int y : {0, 479})
    for (int x : {0, 639}) EXPECT_LT(dib->pixel(x, y), h.biClrUsed);
  EXPECT_EQ(Log(), "");
}

TEST_F(JpegReaderTest, AnImageLargerThanTheTransferBufferGivesNoImage) {
  // 1024 * 768 pixels need 786432 bytes before any header, well past the 500000 that the buffer
  // holds.
  EXPECT_FALSE(reader_.Read(Gradient(1024, 768)));
  EXPECT_EQ(Log(), "Memory buffer too small\n");
}

TEST_F(JpegReaderTest, FailuresLeaveTheirMessageInTheLog) {
  const auto missing = workspace_.cwd() / "MISSING.JPG";
  const struct {
    std::filesystem::path file;
    std::string log;
  } cases[] = {
      {missing, "File " + missing.string() + " not found\n"},
      {CorpusFile("syn_gif_named_jpg.jpg"), "Not a JPEG file: starts with 0x47 0x49\n"},
      {CorpusFile("pil_pil_sample_cmyk.jpg"), "BMP output must be grayscale or RGB\n"},
  };
  // One loaded reader takes all the cases in turn and the whole log is compared, so a message left
  // over from the case before would fail the next one.
  for (const auto& c : cases) {
    EXPECT_FALSE(reader_.Read(c.file)) << c.file;
    EXPECT_EQ(Log(), c.log) << c.file;
  }
}

// More scans than any encoder writes (libjpeg's scripts have up to ten, optimising encoders a
// few dozen) are refused before they cost decoding time; a progressive picture decodes.
TEST_F(JpegReaderTest, AFileWithMoreScansThanAnyPictureIsRefused) {
  constexpr int kScriptScans = 10;
  constexpr int kMostScans = 500;
  const std::string progressive = EncodeGradient(16, 16, true);
  const struct {
    int scans;
    bool decoded;
  } cases[] = {{kScriptScans, true}, {kMostScans, true}, {kMostScans + 1, false}, {5000, false}};
  for (const auto& c : cases) {
    const auto path = workspace_.cwd() / "K5121430.JPG";
    testsupport::writeFile(path, WithLastScanRepeated(progressive, c.scans - kScriptScans));
    EXPECT_EQ(reader_.Read(path).has_value(), c.decoded) << c.scans;
    const std::string log = Log();
    EXPECT_EQ(log.find("Too many scans (more than 500)\n") != std::string::npos, !c.decoded) << c.scans << ": " << log;
  }
  const auto corpus = reader_.Read(CorpusFile("syn_progressive.jpg"));
  ASSERT_TRUE(corpus);
  EXPECT_GT(corpus->header().biWidth, 0);
  EXPECT_EQ(Log(), "");
}

TEST_F(JpegReaderTest, ALongMissingPathIsCutInItsMessage) {
  // 120 letters push the path past 80 characters wherever the workspace lies; the message keeps
  // the first 80 and its ending.
  const auto missing = workspace_.cwd() / (std::string(120, 'x') + ".JPG");
  EXPECT_FALSE(reader_.Read(missing));
  EXPECT_EQ(Log(), "File " + missing.string().substr(0, 80) + " not found\n");
}

TEST_F(JpegReaderTest, EveryRunRewritesTheLog) {
  // A truncated JPEG still gives an image, with its warning in the log. The second read must then
  // empty the log, which appending would not do.
  EXPECT_TRUE(reader_.Read(CorpusFile("pil_truncated_jpeg.jpg")));
  EXPECT_EQ(Log(), "Premature end of JPEG file\n");
  EXPECT_TRUE(reader_.Read(CorpusFile("ljt_testorig.jpg")));
  EXPECT_EQ(Log(), "");
}

TEST_F(JpegReaderTest, GreyScaleGivesGreyEntriesOnly) {
  SetOptions("GrayScale=1\n");
  const auto dib = reader_.Read(CorpusFile("ljt_testorig.jpg"));
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->bytes(), readertest::ReadText(CorpusFile("ljt_testorig.gray.pdib")));
  for (DWORD i = 0; i < dib->header().biClrUsed; ++i) {
    const RGBQUAD c = dib->colour(static_cast<int>(i));
    ASSERT_TRUE(c.rgbRed == c.rgbGreen && c.rgbGreen == c.rgbBlue) << i;
  }
}

TEST_F(JpegReaderTest, OptionsChangeTheDecodingAndUnknownDitherMeansNone) {
  const auto file = CorpusFile("ljt_testorig.jpg");
  const std::string plain = readertest::ReadText(readertest::CorpusDir() / "jpeg" / "ljt_testorig.pdib");
  const struct {
    const char* options;
    bool same;
  } cases[] = {
      {"Dither=3\n", true},  {"Colors=128\nFastDCT=1\n", true}, {"Dither=1\n", false},
      {"Dither=2\n", false}, {"Colors=16\n", false},            {"FastDCT=0\n", false},
      {"Smooth=1\n", false}, {"OnePass=1\n", false},
  };
  // The first two cases must match the picture made without options: an unknown Dither value, and
  // Colors and FastDCT set to what already applies. The others must each change at least one byte.
  for (const auto& c : cases) {
    SetOptions(c.options);
    const auto dib = reader_.Read(file);
    ASSERT_TRUE(dib) << c.options;
    EXPECT_EQ(dib->bytes() == plain, c.same) << c.options;
  }
  SetOptions("Colors=16\n");
  EXPECT_LE(reader_.Read(file)->header().biClrUsed, 16u);
}

TEST_F(JpegReaderTest, TraceLinesGoToTheLog) {
  SetOptions("Trace=1\n");
  EXPECT_TRUE(reader_.Read(CorpusFile("ljt_testorig.jpg")));
  EXPECT_NE(Log().find("Start of Image\n"), std::string::npos) << Log();
}

std::size_t OpenDescriptors() {
  // Listing the directory opens a descriptor of its own, which is counted as well. It adds the
  // same to both counts, so only their difference has a meaning.
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                                std::filesystem::directory_iterator()));
}

// The transfer buffer and the notice channel are gone after each file.
TEST_F(JpegReaderTest, NoDescriptorIsLeftOpen) {
  // Counted once the fixture has loaded the reader, so whatever loading keeps open does not
  // matter. One good and one failing file follow, to cover both ways out.
  const std::size_t before = OpenDescriptors();
  EXPECT_TRUE(reader_.Read(CorpusFile("ljt_testorig.jpg")));
  EXPECT_FALSE(reader_.Read(CorpusFile("syn_empty.jpg")));
  EXPECT_EQ(OpenDescriptors(), before);
}

// A program directory whose JPGCONV is a script standing in for a broken decoder.
class BrokenConverterTest : public JpegReaderTest {
 protected:
  void UseConverter(const std::string& script) {
    const auto dir = workspace_.root() / "programs";
    std::filesystem::create_directories(dir);
    testsupport::writeFile(dir / "jpgconv", "#!/bin/sh\n" + script + "\n");
    // The script is started as a program, so it needs the execute permission.
    chmod((dir / "jpgconv").c_str(), 0755);
    setenv("PILVIKKO_PROGRAM_DIR", dir.c_str(), 1);
  }
  // The environment belongs to the whole process, so the real directory is put back for later
  // tests. TearDown also runs after a failed ASSERT.
  void TearDown() override { setenv("PILVIKKO_PROGRAM_DIR", PILVIKKO_PROGRAM_DIR_FOR_TESTS, 1); }
};

TEST_F(BrokenConverterTest, AConverterThatEndsWithoutANoticeGivesNoImage) {
  // $4 is the number of the notice descriptor. The cases are a killed process, a clean exit
  // without a word, a number without its newline, a size over the buffer, one below the 40-byte
  // header, and a number with a stray letter.
  for (const char* script : {"kill -9 $$", "exit 0", "printf 308 > /proc/self/fd/$4" /* no whole line */,
                             "echo 600000 > /proc/self/fd/$4", "echo 10 > /proc/self/fd/$4",
                             "echo 12x > /proc/self/fd/$4"}) {
    UseConverter(script);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(reader_.Read(CorpusFile("ljt_testorig.jpg"))) << script;
    // Catches a reader that gives up only after a long wait for a notice that will not come.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << script;
  }
}

// A program asked to end (here at the first point where the reader dispatches the caller's
// messages) waits no more for a converter that would bring its image a second later. The
// converter ends by itself; the test waits for that before its directories go.
TEST_F(BrokenConverterTest, AProgramThatIsToEndWaitsNoMoreForTheConverter) {
  UseConverter("trap '' PIPE; sleep 1; echo 500000 >&$4; touch \"$0.done\"");
  SetDispatchHook([] { SetQuitRequested(true); });
  EXPECT_FALSE(reader_.Read(CorpusFile("ljt_testorig.jpg")));
  SetDispatchHook(nullptr);
  SetQuitRequested(false);
  const auto done = workspace_.root() / "programs" / "jpgconv.done";
  for (int waited = 0; waited < 10000 && !std::filesystem::exists(done); waited += 20)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

TEST_F(BrokenConverterTest, ANoticeIsBelievedUpToTheBufferSize) {
  // This script writes no picture, so the block is the untouched buffer, all zeros. 500000 is
  // accepted here while 600000 is refused above.
  UseConverter("echo 500000 > /proc/self/fd/$4");
  const auto dib = reader_.Read(CorpusFile("ljt_testorig.jpg"));
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->bytes(), std::string(500000, '\0'));
}

// JPGCONV started directly: the transfer buffer is a file on descriptor 3, the notice goes to
// standard output.
struct ConverterRun {
  int exitCode{-1};
  std::string notice;
};

ConverterRun RunConverter(const std::filesystem::path& buffer, const QStringList& arguments) {
  QProcess process;
  const QString converter = QString(PILVIKKO_PROGRAM_DIR_FOR_TESTS) + "/jpgconv";
  // After -c and its script, sh takes the next argument as $0, here the buffer file, and the rest
  // as $@. <> opens the file for reading and writing without emptying it, and the second exec
  // replaces the shell, so the exit status is the converter's own.
  process.start("/bin/sh", QStringList{"-c", "exec 3<>\"$0\"; exec \"$@\"",
                                       QString::fromStdString(buffer.string()), converter} + arguments);
  process.waitForFinished(30000);
  return ConverterRun{process.exitCode(), process.readAllStandardOutput().toStdString()};
}

TEST_F(JpegReaderTest, TheConverterReportsOnItsChannelAndByItsExitStatus) {
  const auto buffer = workspace_.cwd() / "transfer";
  const struct {
    std::filesystem::path file;
    int exitCode;
    const char* notice;
  } cases[] = {
      {CorpusFile("ljt_testorig.jpg"), 0, "35036\n"},
      {CorpusFile("pil_truncated_jpeg.jpg"), 2, nullptr},
      {CorpusFile("syn_empty.jpg"), 1, "0\n"},
  };
  for (const auto& c : cases) {
    // Filled anew for each run so that no earlier picture remains, and at full size because the
    // shell does not lengthen it.
    testsupport::writeFile(buffer, std::string(500000, '\0'));
    const ConverterRun run = RunConverter(buffer, {QString::fromStdString(c.file.string()), "LOG.TXT", "3", "1"});
    EXPECT_EQ(run.exitCode, c.exitCode) << c.file;
    // A null notice means that only the exit status is checked. Status 2 goes with the truncated
    // file, which the reader still shows.
    if (c.notice) {
      EXPECT_EQ(run.notice, c.notice) << c.file;
    }
  }
  const std::string expected = readertest::ReadText(CorpusFile("ljt_testorig.pdib"));
  testsupport::writeFile(buffer, std::string(500000, '\0'));
  RunConverter(buffer, {QString::fromStdString(CorpusFile("ljt_testorig.jpg").string()), "LOG.TXT", "3", "1"});
  // The file keeps its 500000 bytes, so only the part as long as the picture is compared.
  EXPECT_EQ(readertest::ReadText(buffer).substr(0, expected.size()), expected);

  // One argument short: the status is 1 as for an unreadable picture, but that one reports "0" and
  // this one says nothing.
  const ConverterRun badUsage = RunConverter(buffer, {"file", "LOG.TXT", "3"});
  EXPECT_EQ(badUsage.exitCode, 1);
  EXPECT_EQ(badUsage.notice, "");
}

TEST_F(JpegReaderTest, AnUnwritableLogCostsOnlyTheMessages) {
  // The directory cannot be created while a file of that name exists; removing a name that is not
  // there does no harm.
  std::filesystem::remove(workspace_.cwd() / "JPG2BMP.ERR");
  std::filesystem::create_directory(workspace_.cwd() / "JPG2BMP.ERR");  // cannot be opened as a file
  const auto dib = reader_.Read(CorpusFile("ljt_testorig.jpg"));
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->bytes(), readertest::ReadText(CorpusFile("ljt_testorig.pdib")));
}

// The launcher splits its command line at spaces; the converter puts such a path together again.
TEST_F(JpegReaderTest, APathWithASpaceIsRead) {
  const auto dir = workspace_.cwd() / "two words";
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(CorpusFile("ljt_testorig.jpg"), dir / "K5121430.JPG");
  const auto dib = reader_.Read(dir / "K5121430.JPG");
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib->bytes(), readertest::ReadText(CorpusFile("ljt_testorig.pdib")));
}

}  // namespace
