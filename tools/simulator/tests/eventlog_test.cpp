// The simulator's event log: sessions add to one file, and a link at its name is not written
// through.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "testsupport/workspace.h"
#include "tools/simulator/eventlog.h"

namespace simulator {
namespace {

namespace fs = std::filesystem;

TEST(EventLogTest, SessionsAddTheirLinesToOneFile) {
  testsupport::ScopedWorkspace workspace;
  const fs::path path = workspace.cwd() / "service.log";
  EventLog("").write("nowhere");  // without a file the lines go nowhere
  EventLog(path.string()).write("connection");
  EventLog(path.string()).write("connection ended: hangup");
  EXPECT_TRUE(std::regex_match(testsupport::readFile(path),
                               std::regex(" *[0-9]+\\.[0-9]{3} connection\n *[0-9]+\\.[0-9]{3} connection ended: hangup\n")))
      << testsupport::readFile(path);
}

TEST(EventLogTest, ALinkAtTheNameIsNotWrittenThrough) {
  testsupport::ScopedWorkspace workspace;
  const fs::path target = workspace.root() / "elsewhere";
  testsupport::writeFile(target, "kept\n");
  const fs::path link = workspace.cwd() / "service.log";
  fs::create_symlink(target, link);
  EventLog(link.string()).write("connection");
  EXPECT_EQ(testsupport::readFile(target), "kept\n");
}

}  // namespace
}  // namespace simulator
