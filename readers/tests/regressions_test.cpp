// Inputs that once made a reader fail under the fuzzers, read through the plug-ins again: each
// must give no image, or a block whose size matches its header.
#include <gtest/gtest.h>

#include "readers/tests/readertest.h"

namespace {

namespace fs = std::filesystem;

struct RegressionCase {
  const char* module;
  fs::path file;
};

// The folder name under regressions picks the plug-in, so an input saved in gif goes to
// GIFPIX.DLL. A folder that does not exist adds no cases.
std::vector<RegressionCase> RegressionCases() {
  const fs::path dir = fs::path(PILVIKKO_TEST_SOURCE_DIR) / "regressions";
  std::vector<RegressionCase> cases;
  for (auto [kind, module] : {std::pair{"gif", "GIFPIX.DLL"}, {"bmp", "BMPPIX.DLL"}, {"jpeg", "JPGPIX.DLL"}, {"png", "PNGPIX.DLL"}})
    if (fs::exists(dir / kind))
      for (const auto& entry : fs::directory_iterator(dir / kind)) cases.push_back({module, entry.path()});
  return cases;
}

class RegressionTest : public ::testing::TestWithParam<RegressionCase> {
 protected:
  // Built before the test body runs, so the plug-in is loaded with the workspace already in place.
  testsupport::ScopedWorkspace workspace_;
};

TEST_P(RegressionTest, TheReaderReturnsCleanly) {
  const HINSTANCE module = LoadLibrary(GetParam().module);
  // Values up to HANDLE_ERROR_LIMIT are load errors rather than module handles, so the test stops
  // here before using one.
  ASSERT_GT(module, HANDLE_ERROR_LIMIT);
  const auto read = reinterpret_cast<ReadImageFileProc>(GetProcAddress(module, kReadImageFileEntry));
  if (HGLOBAL image = read(GetParam().file.c_str())) {
    BITMAPINFOHEADER header;
    // Fatal, since the copy below would read past the end of a block shorter than the header.
    ASSERT_GE(GlobalSize(image), sizeof header);
    std::memcpy(&header, GlobalLock(image), sizeof header);
    GlobalUnlock(image);
    EXPECT_GT(header.biWidth, 0);
    EXPECT_GT(header.biHeight, 0);
    EXPECT_EQ(GlobalSize(image), packed_dib::BlockSize(header.biWidth, header.biHeight));
    GlobalFree(image);
  }
  FreeLibrary(module);
}

INSTANTIATE_TEST_SUITE_P(Fuzzed, RegressionTest, ::testing::ValuesIn(RegressionCases()), [](const auto& test) {
  // GoogleTest takes only letters, digits and underscores in a name and wants each name unique:
  // gif/a-1.bin becomes gif_a_1, so a file a_1.gif beside it would clash.
  std::string name = test.param.file.parent_path().filename().string() + "_" + test.param.file.stem().string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

}  // namespace
