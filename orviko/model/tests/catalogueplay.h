// A play of catalogue changes as a user makes them: new own series as the save series dialog
// adds them (sharing a service series' images, or with copies in a directory of their own) and
// series deleted with their images. The kill test runs it whole to know every state the
// catalogue passes through, and in a program of its own that it kills at random points.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "orviko/model/catalogue.h"
#include "orviko/model/fileops.h"
#include "orviko/model/profilefile.h"
#include "orviko/model/seriesentry.h"
#include "platform/core/profile.h"
#include "testsupport/workspace.h"

namespace cataloguetest {

// ORVIKO.INI and the image directories the play starts from, in the Windows directory and the
// working directory of the process that plays it.
inline void PreparePlay(const std::filesystem::path& windir, const std::filesystem::path& cwd) {
  testsupport::writeFile(windir / "ORVIKO.INI",
                         "[Sarjat]\nLkm=4\nSarja1=RAD\nSarja2=SAT\nSarja3=TEMP\nSarja4=USER1\nOmaLkm=1\nOmaNimi=USER\n"
                         "Kuvat=KUVAT\n[Sarja.RAD]\nKuvaus=Tutka\nHakemisto=R\n[Sarja.SAT]\nKuvaus=Satelliitti\nHakemisto=S\n"
                         "[Sarja.TEMP]\nKuvaus=Lämpö\nHakemisto=T\n[Sarja.USER1]\nKuvaus=Oma\nHakemisto=USER1\n"
                         "[Hakemisto.R]\nSäilytä=2\n[Hakemisto.S]\nSäilytä=2\n[Hakemisto.T]\nSäilytä=2\n"
                         "[Hakemisto.USER1]\nSäilytä=0\n");
  std::filesystem::remove_all(cwd / "KUVAT");
  for (const char* directory : {"R", "S", "T", "USER1"}) {
    std::filesystem::create_directories(cwd / "KUVAT" / directory);
    for (int i = 0; i < 20; ++i) {
      const std::string name = std::string(1, directory[0]) + "12051" + std::to_string(10 + i) + ".GIF";
      testsupport::writeFile(cwd / "KUVAT" / directory / name, std::string(20000, 'k'));
    }
  }
}

// The save dialog's new own series from the series `from`: with `copies`, its images are copied
// into a directory of its own first, and the catalogue changes after them.
inline void AddOwnSeriesFrom(const std::string& from, const std::string& description, bool copies) {
  CatalogueLock lock;
  SeriesEntry entry(from);
  const OwnSeriesName name = NextOwnSeries(copies);
  entry.identifier.Assign(name.id.c_str());
  entry.description.Assign(description.c_str());
  if (copies) {
    const ResString directory = StoreImageDir(name.id);
    std::filesystem::create_directory(directory.Text());
    for (int i = 0; i < entry.frames.count; ++i)
      CopyFileKeepTime(entry.frames.frames[i]->fileName.Text(), entry.frames.imageDirectory.Text(), directory.Text());
    entry.frames.imageDirectory = directory;
  }
  AddOwnSeries(entry, name.number, copies);
}

inline void DeleteSeriesNamed(const std::string& id) {
  for (int n = 1; n <= SeriesCount(); ++n)
    if (id == SeriesId(n).Text()) DeleteSeries(n, {});
}

struct PlayStep {
  enum class Kind { AddShared, AddWithCopies, Delete } kind{Kind::Delete};
  const char* series{""};
  const char* description{""};
};

inline const std::vector<PlayStep>& Play() {
  using Kind = PlayStep::Kind;
  static const std::vector<PlayStep> steps = {
      {Kind::AddShared, "RAD", "Oma tutka"},    {Kind::AddWithCopies, "SAT", "Oma satelliitti"},
      {Kind::Delete, "SAT"},                    {Kind::Delete, "USER1"},
      {Kind::AddWithCopies, "TEMP", "Oma lämpö"}, {Kind::Delete, "RAD"},
      {Kind::AddShared, "TEMP", "Toinen lämpö"}, {Kind::Delete, "USER3"},
      {Kind::Delete, "TEMP"},                   {Kind::AddWithCopies, "USER4", "Kopion kopio"},
  };
  return steps;
}

inline void RunPlayStep(const PlayStep& step) {
  switch (step.kind) {
    case PlayStep::Kind::AddShared: AddOwnSeriesFrom(step.series, step.description, false); break;
    case PlayStep::Kind::AddWithCopies: AddOwnSeriesFrom(step.series, step.description, true); break;
    case PlayStep::Kind::Delete: DeleteSeriesNamed(step.series); break;
  }
}

// What the catalogue shows of itself: the count, the own series' counter, and each listed series
// with its description, directory and that directory's Säilytä, read through the profile layer.
inline std::string CatalogueView(const std::string& ini) {
  const auto value = [&](const std::string& section, const std::string& key) {
    return platform::ProfileString(section, key, "", ini);
  };
  std::string view = "Lkm=" + value("Sarjat", "Lkm") + " OmaLkm=" + value("Sarjat", "OmaLkm");
  const int count = std::atoi(value("Sarjat", "Lkm").c_str());
  for (int n = 1; n <= count; ++n) {
    const std::string id = value("Sarjat", "Sarja" + std::to_string(n));
    const std::string directory = value("Sarja." + id, "Hakemisto");
    view += " | " + id + ":" + value("Sarja." + id, "Kuvaus") + ":" + directory + ":" +
            value("Hakemisto." + directory, "Säilytä");
  }
  return view;
}

}  // namespace cataloguetest
