// Where the package keeps its settings: the base-directory rules for XDG_CONFIG_HOME, and a home
// for a program started without HOME.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/core/windir.h"
#include "testsupport/workspace.h"

namespace {

// Sets or unsets an environment variable for one case, and puts it back after.
class ScopedVariable {
 public:
  // The old value is copied because setenv may invalidate the pointer from getenv; an empty old_
  // means the variable was unset, which differs from set but empty. The name is kept as a bare
  // pointer, so it must outlive the object.
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  // A copy would restore the variable a second time, possibly over a later change.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(WindowsDirectoryTest, ARelativeConfigHomeIsIgnoredAndAMissingHomeIsTheUsersOwn) {
  testsupport::ScopedWorkspace workspace;
  const std::string home = workspace.root() / "home";
  const std::string config = workspace.root() / "config";
  // getpwuid gives null when the user has no passwd entry.
  const passwd* entry = getpwuid(getuid());
  const std::string passwdHome = entry ? entry->pw_dir : "";
  struct Case {
    const char* what;
    std::optional<std::string> home;
    std::optional<std::string> configHome;
    std::string expected;
  };
  // In configHome, nullopt unsets the variable while "" sets it empty; both must lead to .config
  // under the home.
  const Case cases[] = {
      {"the default", home, std::nullopt, home + "/.config/pilvikko"},
      {"an absolute XDG_CONFIG_HOME", home, config, config + "/pilvikko"},
      {"a relative XDG_CONFIG_HOME", home, "config", home + "/.config/pilvikko"},
      {"an empty XDG_CONFIG_HOME", home, "", home + "/.config/pilvikko"},
      {"no HOME", std::nullopt, std::nullopt, passwdHome + "/.config/pilvikko"},
  };
  // Stays unset through every case, so the result depends on the two variables varied below.
  const ScopedVariable noWindowsDirectory("PILVIKKO_WINDIR", std::nullopt);
  for (const Case& c : cases) {
    // Both are restored at the end of each pass, so no case sees the previous one's values.
    const ScopedVariable homeVariable("HOME", c.home);
    const ScopedVariable configVariable("XDG_CONFIG_HOME", c.configHome);
    EXPECT_EQ(WindowsDirectory(), c.expected) << c.what;
  }
}

}  // namespace
