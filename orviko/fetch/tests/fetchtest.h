// What the fetching tests share: the configuration tests' workspace and string library, an
// image store in the working directory (KUVAT, TAUSTAT, EDUSTAT, LUETTELO, PAIVITYS and the
// download directory SIIRTO) with a catalogue of series, files arriving in the download
// directory, and a host of the fetch cycle that records the arrived files it is told of.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "orviko/fetch/fetchcycle.h"
#include "orviko/fetch/fetchhost.h"
#include "orviko/model/tests/configfixture.h"
#include "platform/core/dostime.h"
#include "platform/core/profile.h"
#include "platform/gui/guiapp.h"
#include "testsupport/localtime.h"

namespace fetchtest {

namespace fs = std::filesystem;

struct Series {
  std::string id;
  std::string directory;
  std::string description;
};

// The cycles of the tests run on this clock, which a test sets.
inline std::time_t testNow = 0;
inline std::time_t testClock() { return testNow; }

// The window that owns the cycles of the tests: it records the files announced to the running
// copies and the fetch statuses it is told. None of these tests asks for the fetch dialog.
class RecordingHost : public FetchHost {
 public:
  bool ChooseProducts(ResString&) override {
    ADD_FAILURE() << "the fetch dialog was asked for";
    return false;
  }
  void RememberActiveWindow() override {}
  void ReactivateWindow() override {}
  void AnnounceArrival(const char* fileName) override { announced.emplace_back(fileName); }
  void ShowFetchStatus(const char* text, bool running) override { statuses.push_back({text, running}); }

  struct Status {
    std::string text;
    bool running{false};
    bool operator==(const Status&) const = default;
  };
  std::vector<std::string> announced;
  std::vector<Status> statuses;
};

class FetchTest : public configtest::ConfigTest {
 protected:
  FetchTest() {
    platform::InstallQtDispatchHook();
    testNow = testsupport::LocalTime(1995, 12, 5, 14, 37);
    for (const char* directory : {"KUVAT", "TAUSTAT", "EDUSTAT", "LUETTELO", "PAIVITYS", "SIIRTO"})
      fs::create_directories(workspace_.cwd() / directory);
  }

  // ORVIKO.INI: the store's directories and the catalogue of `series`, with `transfer` keys
  // ("Key=value\n" lines) in [Tietoliikenne] (the download directory SIIRTO unless they name
  // another) and further `sections`.
  void writeStore(const std::vector<Series>& series, const std::string& transfer = "",
                  const std::string& sections = "") const {
    const std::string download = transfer.find("Hakemisto=") == std::string::npos ? "Hakemisto=SIIRTO\n" : "";
    std::string ini = sections + "[Tietoliikenne]\n" + download + transfer + "[Sarjat]\nKuvat=KUVAT\nTaustat=TAUSTAT\n"
                      "Edustat=EDUSTAT\nLuettelot=LUETTELO\nPäivitykset=PAIVITYS\nLkm=" + std::to_string(series.size()) + "\n";
    for (std::size_t n = 0; n < series.size(); ++n) ini += "Sarja" + std::to_string(n + 1) + "=" + series[n].id + "\n";
    for (const Series& s : series) ini += "[Sarja." + s.id + "]\nKuvaus=" + s.description + "\nHakemisto=" + s.directory + "\n";
    writeConfig(ini);
  }

  fs::path download() const { return workspace_.cwd() / "SIIRTO"; }
  fs::path store(const std::string& relative) const { return workspace_.cwd() / relative; }

  // A file delivered into the download directory, dated `time`.
  fs::path arrive(const std::string& name, const std::string& bytes, std::time_t time) const {
    const fs::path path = download() / name;
    testsupport::writeFile(path, bytes);
    configtest::setFileTime(path, time);
    return path;
  }
  static std::string wrapped(const std::string& tag, const std::string& newName, const std::string& content) {
    return tag + "\r\nmitä tahansa\r\n" + newName + "\r\n" + content;
  }

  std::string value(const std::string& section, const std::string& key) const {
    return platform::ProfileString(section, key, "", configPath().string());
  }
  std::vector<std::string> downloadNames() const { return namesIn(download()); }
  static std::vector<std::string> namesIn(const fs::path& directory) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory, error)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::time_t modified(const fs::path& path) {
    std::time_t time = 0;
    EXPECT_TRUE(platform::FileModificationTime(path.string(), time)) << path;
    return time;
  }

  // The cycle of the copy that keeps the image store, on the test's clock.
  std::unique_ptr<FetchCycle> keepingCycle(bool canFetch = true) const {
    auto cycle = std::make_unique<FetchCycle>(host_, testClock);
    cycle->Initialise(true, canFetch);
    return cycle;
  }

  // The host of every cycle of the test, with the files announced so far.
  mutable RecordingHost host_;
};

}  // namespace fetchtest
