// The sources of the products: VERKKO.INI in the Windows directory over the presets the package
// installs beside its programs (VERKKO.INI in the program directory). The user's file wins key
// by key; [Asetukset] Esiasetukset=0 there leaves the presets out altogether.
//
// One section per product letter, [Tuote.F], with the keys
//   Kuvaus        description (the series' Kuvaus in the catalogue)
//   Palvelu       the WMS service URL (GetMap)
//   Ominaisuudet  the layer's own capabilities URL, where the service has one (default: the
//                 service's GetCapabilities)
//   Versio        1.3.0 (default) or 1.1.1
//   Taso, Tyyli   layer and style (default empty)
//   Projektio     the CRS, e.g. EPSG:3067
//   Alue          minx,miny,maxx,maxy in that CRS (x the easting or longitude)
//   Koko          WIDTHxHEIGHT in pixels
//   Muoto         image/png (default), image/jpeg, image/gif or image/bmp
//   Väli          the product's step in minutes where the service gives none (default 5)
//   Lähdeviite    the attribution the provider asks for
//   Tietoja, Käyttöehdot   what the product shows, and the provider's terms, for its information text
//   TaustaPalvelu, TaustaTaso, TaustaTyyli, TaustaLähdeviite   the map under the data
//                 (default: the same service; no map without TaustaTaso)
// and in [Asetukset] the manners of the transfers: Yhteysaika, Jumiaika, Siirtoaika (seconds)
// and Yritykset.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "verkkohaku/httpclient.h"

namespace verkkohaku {

inline constexpr const char* kSourcesFileName = "VERKKO.INI";

enum class WmsVersion { V111, V130 };

struct MapRequest {
  std::string service;
  std::string layer;
  std::string style;
};

struct Source {
  char letter{'?'};
  std::string description;
  MapRequest data;
  std::string capabilitiesUrl;  // empty: the service's own
  WmsVersion version{WmsVersion::V130};
  std::string crs;
  std::vector<std::string> area;  // the four numbers as written
  int width{0};
  int height{0};
  std::string format{"image/png"};
  int stepMinutes{5};
  std::string attribution;
  std::string about;
  std::string terms;
  std::optional<MapRequest> background;
  std::string backgroundAttribution;
};

// A line of a sources file that cannot be used, said so that the user can mend it.
struct SourceProblem {
  char letter{'?'};  // '?' when no product can be told
  std::string description;
  std::string file;  // the file's path
  int line{0};       // 0 when the key is missing altogether
  std::string text;  // Finnish: what is wrong
};

struct Sources {
  std::vector<Source> products;  // in letter order
  std::vector<SourceProblem> problems;
  HttpSettings transfer;

  const Source* Find(char letter) const;
  const SourceProblem* ProblemOf(char letter) const;
};

// The user's file is `userFile`, the presets `presetFile`; either may be missing.
Sources ReadSources(const std::string& userFile, const std::string& presetFile);
// The two files where the package keeps them.
Sources ReadInstalledSources();

}  // namespace verkkohaku
