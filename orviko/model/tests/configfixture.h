// The base of the configuration tests: the model tests' workspace and string library (which
// holds the section and key names), with ORVIKO.INI and files of the working directory at hand.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "orviko/model/tests/modeltest.h"
#include "platform/core/dostime.h"
#include "testsupport/localtime.h"
#include "testsupport/workspace.h"

namespace configtest {

class ConfigTest : public modeltest::ModelTest {
 protected:
  std::filesystem::path configPath() const { return workspace_.windir() / "ORVIKO.INI"; }
  void writeConfig(const std::string& text) const { testsupport::writeFile(configPath(), text); }
  std::string config() const { return testsupport::readFile(configPath()); }

  // A file below the working directory, with its directories made.
  std::filesystem::path makeFile(const std::filesystem::path& relative,
                                 const std::string& bytes = "x") const {
    const std::filesystem::path path = workspace_.cwd() / relative;
    std::filesystem::create_directories(path.parent_path());
    testsupport::writeFile(path, bytes);
    return path;
  }
};


inline void setFileTime(const std::filesystem::path& path, std::time_t time) {
  ASSERT_TRUE(platform::SetFileModificationTime(path.string(), time)) << path;
}

}  // namespace configtest
