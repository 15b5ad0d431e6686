// A series as ORVIKO.INI and its image directory hold it, built in the test: the catalogue's
// base directories, one series section, and BMP frames named by the day-code form S9DDHHMM
// with a text file beside each where asked.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "orviko/frames/tests/dibfixture.h"
#include "platform/core/dostime.h"
#include "testsupport/localtime.h"
#include "testsupport/workspace.h"

namespace framestest {


class SeriesFixture {
 public:
  // Series `id` with directory `directory` (its first letter is the product letter).
  SeriesFixture(const testsupport::ScopedWorkspace& workspace, std::string extraSettings = "",
                std::string id = "SAT", std::string directory = "S")
      : workspace_(&workspace), id_(std::move(id)), directory_(std::move(directory)) {
    testsupport::writeFile(workspace_->windir() / "ORVIKO.INI",
                           "[Asetukset]\nDebug=0\n"
                           "[Sarjat]\nKuvat=kuvat\nTaustat=taustat\nEdustat=edustat\nLkm=1\n"
                           "Sarja1=" +
                               id_ +
                               "\n"
                               "[Sarja." +
                               id_ + "]\nKuvaus=Satelliitti\nHakemisto=" + directory_ +
                               "\nTaustat=" + directory_ + "\n" + extraSettings);
    std::filesystem::create_directories(ImageDir());
  }

  const std::string& Id() const { return id_; }
  std::filesystem::path ImageDir() const { return workspace_->cwd() / "kuvat" / directory_; }
  std::filesystem::path LayerDir(const char* base) const {
    return workspace_->cwd() / base / directory_;
  }

  // The name of frame i: minutes after midnight of the first day of the file's month.
  std::string FrameName(int i, const char* extension = "BMP") const {
    char name[16];
    std::snprintf(name, sizeof name, "%c901%02d%02d.%s", directory_[0], (i / 60) % 24, i % 60,
                  extension);
    return name;
  }

  // Frame i: a w x h picture in `colours` distinct colours, all of colour i (modulo the
  // count), dated in March 2024, with a text "frame i" beside it unless `text` says otherwise.
  std::filesystem::path AddFrame(int i, int width = 4, int height = 3, const char* text = nullptr,
                                 bool withText = true, int colours = 16) {
    const auto path = ImageDir() / FrameName(i);
    WriteBmp(path, width, height, DistinctColours(colours),
             [i, colours](int, int) { return BYTE(i % colours); });
    platform::SetFileModificationTime(path.string(), testsupport::LocalTime(2024, 3, 2));
    if (withText) {
      const std::string body = text ? text : "frame " + std::to_string(i);
      testsupport::writeFile(ImageDir() / FrameName(i, "TXT"), body);
    }
    return path;
  }

 private:
  const testsupport::ScopedWorkspace* workspace_;
  std::string id_;
  std::string directory_;
};

}  // namespace framestest
