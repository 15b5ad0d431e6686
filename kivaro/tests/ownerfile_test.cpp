#include "kivaro/ownerfile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "testsupport/workspace.h"

namespace kivaro {
namespace {

namespace fs = std::filesystem;

mode_t modeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// A missing file is made empty and private before anything is written to it; an existing one
// becomes private and keeps what it holds.
TEST(OwnerFileTest, TheProfileFileBecomesPrivateWhetherItExistsOrNot) {
  const struct {
    const char* name;
    std::optional<std::string> contents;
  } cases[] = {{"missing", std::nullopt}, {"readable by all", "[Tietoliikenne]\nKäyttäjä=ville\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ScopedWorkspace workspace;
    const fs::path ini = workspace.windir() / "ORVIKO.INI";
    if (c.contents) {
      testsupport::writeFile(ini, *c.contents);
      fs::permissions(ini, fs::perms(0644));
    }
    restrictToOwner("ORVIKO.INI");
    EXPECT_EQ(modeOf(ini), 0600u);
    EXPECT_EQ(testsupport::readFile(ini), c.contents.value_or(""));
    EXPECT_EQ(std::distance(fs::directory_iterator(workspace.windir()), fs::directory_iterator()), 1);
  }
}

}  // namespace
}  // namespace kivaro
