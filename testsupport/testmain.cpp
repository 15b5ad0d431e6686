// The entry of every test program: the environment the tests rely on, whether they run under
// CTest or by hand. Programs the tests start inherit it.
#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  setenv("PILVIKKO_PROGRAM_DIR", PILVIKKO_PROGRAM_DIR_FOR_TESTS, 0);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("TZ", "EET-2", 0);
  setenv("LC_ALL", "C.UTF-8", 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
