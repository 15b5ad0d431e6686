#include "orviko/model/startseries.h"

#include <string>

#include "orviko/model/catalogue.h"
#include "orviko/model/filenames.h"
#include "orviko/model/imagelist.h"
#include "orviko/model/profilefile.h"
#include "orviko/model/profilenames.h"

bool IsKnownSeries(std::string_view id) {
  return !id.empty() && *ProfileFile().FirstKey(SeriesSection(id)).Text() != '\0';
}

ResString FirstSeriesWithImages() {
  const int count = SeriesCount();
  for (int n = 1; n <= count; ++n) {
    const ResString id = SeriesId(n);
    // Without a directory of its own the series would list the images base itself.
    if (*SeriesDirectoryName(id.Text()).Text() == '\0') continue;
    if (ListImageFiles(SeriesImageDir(id.Text()).Text(), nullptr, IsImageFileName, 1) > 0) return id;
  }
  return ResString();
}

ResString StartSeriesToShow(std::string_view named) {
  if (!named.empty()) return ResString(std::string(named).c_str());
  const ResString configured = ProfileFile().GetText(profilename::kSettings, profilename::kStartSeries, "");
  if (IsKnownSeries(configured.Text())) return configured;
  return FirstSeriesWithImages();
}
