// The regression cases of a fuzz target: every input kept in FUZZ_REGRESSIONS_DIR (each once
// found a fault) runs through the target's own LLVMFuzzerTestOneInput, with every check it
// makes under the fuzzer; a check that fails ends the test program.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// A target's set-up, where it has one; libFuzzer calls it once before the first input.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

// None while the target has found nothing.
std::vector<std::filesystem::path> Inputs() {
  std::vector<std::filesystem::path> inputs;
  std::error_code missing;
  for (const auto& entry : std::filesystem::directory_iterator(FUZZ_REGRESSIONS_DIR, missing))
    inputs.push_back(entry.path());
  return inputs;
}

class FuzzRegressionTest : public ::testing::TestWithParam<std::filesystem::path> {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FuzzRegressionTest);

TEST_P(FuzzRegressionTest, TheInputPassesTheTargetsChecks) {
  static const bool initialized = [] {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(nullptr, nullptr);
    return true;
  }();
  (void)initialized;
  std::ifstream in(GetParam(), std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_TRUE(in.good() || in.eof());
  EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
}

INSTANTIATE_TEST_SUITE_P(Kept, FuzzRegressionTest, ::testing::ValuesIn(Inputs()), [](const auto& test) {
  std::string name = test.param.filename().string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

}  // namespace
