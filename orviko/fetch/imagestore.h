// What filing and retention work with: the directories of the image store, the clock, whether
// this copy keeps the store, and how a filed file is announced. The fetch cycle holds one and
// hands it to each pass; the passes need nothing else of the cycle.
#pragma once

#include <ctime>
#include <functional>

#include "orviko/model/resstring.h"

// The directories of the image store as ORVIKO.INI names them.
struct FetchDirectories {
  ResString download;     // [Tietoliikenne] Hakemisto: where the modem program delivers
  ResString images;       // [Sarjat] Kuvat
  ResString backgrounds;  // [Sarjat] Taustat
  ResString foregrounds;  // [Sarjat] Edustat
  ResString catalogues;   // [Sarjat] Luettelot
  ResString updates;      // [Sarjat] Päivitykset
};

struct ImageStore {
  // Seconds since 1970.
  using Clock = std::time_t (*)();

  FetchDirectories directories;
  Clock clock{nullptr};  // the clock of retention by age
  bool kept{false};      // this copy keeps the image store: only then are old images deleted
  // An image, text or layer filed, by its name: the running copies of the program are told.
  std::function<void(const char* fileName)> announce;

  std::time_t Now() const { return clock(); }
};

// The directories as ORVIKO.INI names them now, on `clock` (the system clock when null); the
// store is not kept and nothing is announced until the caller says so.
ImageStore ReadImageStore(ImageStore::Clock clock);
