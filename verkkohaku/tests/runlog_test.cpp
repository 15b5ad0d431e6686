// The log holds to its bound: past it, the oldest lines go and the newest stay whole.
#include <gtest/gtest.h>

#include "testsupport/workspace.h"
#include "verkkohaku/runlog.h"

namespace {

TEST(RunLogTest, PastItsBoundTheOldestLinesAreDropped) {
  testsupport::ScopedWorkspace workspace;
  const std::string path = (workspace.cwd() / "VERKKOHAKU.LOG").string();
  std::string old;
  for (int i = 0; i < 400; ++i) old += "2027-01-04 12:00:00 F vanha rivi " + std::to_string(i) + "\n";
  testsupport::writeFile(path, old);
  {
    verkkohaku::RunLog log(path, 4096);
    log.Line('F', "uusi rivi");
  }
  const std::string kept = testsupport::readFile(path);
  EXPECT_LE(kept.size(), 4096u);
  EXPECT_GT(kept.size(), 2048u);
  EXPECT_TRUE(kept.ends_with(" F uusi rivi\n")) << kept;
  EXPECT_TRUE(kept.starts_with("2027-01-04 12:00:00 F vanha rivi ")) << kept.substr(0, 80);
  EXPECT_EQ(kept.find("vanha rivi 0\n"), std::string::npos);
  EXPECT_NE(kept.find("vanha rivi 399\n"), std::string::npos);
}

}  // namespace
