// The series catalogue: the ordered list of image series in [Sarjat] of ORVIKO.INI with one
// section per series and one per image directory. Nothing is kept in memory; every operation
// reads ORVIKO.INI afresh and writes its changes at once, each change of the catalogue as one
// atomic rewrite of the file (ProfileChange), so that a kill at any moment leaves the list, its
// count and the sections of the listed series whole. A series is referred to by its position n
// (1 ... Lkm) or by its identifier; a damaged catalogue reads as empty identifiers.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "orviko/model/resstring.h"

// The key of position n in [Sarjat] ("Sarja" followed by n).
ResString SeriesKey(int n);
// The identifier at position n; empty when there is none.
ResString SeriesId(int n);
// The number of series (Lkm). A stored count that no catalogue can hold (negative, or beyond
// the 16-bit positions) counts the entries up to the first empty one instead.
int SeriesCount();
// "Sarja" + "." + identifier.
ResString SeriesSection(std::string_view id);

ResString SeriesDescription(std::string_view id);
ResString SeriesDescription(int n);
// The series' directory name (Hakemisto), relative to the images' base directory.
ResString SeriesDirectoryName(std::string_view id);
// "./" + images base + "/" + `name`: a directory below the images' base as the program names it.
ResString StoreImageDir(std::string_view name);
// StoreImageDir of the series' directory name.
ResString SeriesImageDir(std::string_view id);
ResString SeriesImageDir(int n);
// The series' layer directory below the backgrounds' and the foregrounds' base.
ResString SeriesBackgroundDir(std::string_view id);
ResString SeriesForegroundDir(std::string_view id);
// "Hakemisto" + "." + the series' directory name: its retention and fetching settings.
ResString DirectorySection(std::string_view id);
ResString DirectorySection(int n);

// Whether `text` starts with the own-series prefix (OmaNimi, "USER" when not set).
bool IsOwnSeries(std::string_view text);
// The store's rule for a directory or layer name from the catalogue (which a product or settings
// file from the service can set): it names a place below its base, not empty, not absolute, no
// "." or ".." part. Only such a directory is listed, shown, filed into or has files deleted, and
// a file from the service that names another is refused whole.
bool IsPlainSubdirectory(std::string_view name);
// Whether `directory` is a series directory of the store as StoreImageDir names it: the images'
// base joined with a plain subdirectory.
bool IsStoreImageDirectory(std::string_view directory);
// The order of directory letters: letters and digits by code (without regard to case), a
// letter before any non-letter; two non-letters that are not both digits are equal.
int CompareDirLetters(char a, char b);
// The first service series whose directory starts with `letter` (any case); 0 when none.
int FindSeriesByLetter(char letter);

// Copies the sections that the product file lists under [Osiot] into ORVIKO.INI, in one
// change. What stays the installation's own is not copied: the fetch command, the download
// directory, the whole of [Sarjat], and the user's own series (the series sections of
// identifiers with the own prefix, and the directory sections of their directories that no
// service series shares). False, with nothing changed, when a listed series section names a
// directory or layer that is not a plain subdirectory (an empty images directory included), or
// ORVIKO.INI could not be written. Product file names are relative to the current directory.
bool ImportSections(std::string_view productFile);
// Adds the series of a product file in its place among the service series and imports its
// sections, in one change of ORVIKO.INI; an installation without a start series ([Asetukset]
// Aloitus) gets this one. False, with nothing changed, when the series exists already (it has a
// description, or is listed), its identifier is an own series', the product does not list the
// series' own section among its sections, its directory is not a plain subdirectory, another
// service series has a directory with the same letter, ImportSections would refuse the file, or
// ORVIKO.INI could not be written.
bool InstallProduct(std::string_view productFile);
// A question to the user (the text, with its number as help context); true when answered OK.
using UserQuestion = std::function<bool(const char* text, int helpNumber)>;

// Removes series n from the catalogue and, unless another series shares them, its image
// directory and directory section. With `confirm` the user is asked first (and again before
// files are deleted); without it nothing is asked. False when the user declined the first
// question.
bool DeleteSeries(int n, const UserQuestion& confirm);

struct SeriesEntry;

// The identifier and number of the next own series: [Sarjat] OmaNimi (read with the default
// empty) followed by OmaLkm + 1, or the first number after it whose identifier names no series
// and, with `needsDirectory`, no path below the images' base.
struct OwnSeriesName {
  std::string id;
  int number{0};
};
OwnSeriesName NextOwnSeries(bool needsDirectory);
// Adds `entry` (whose identifier is the new own series', numbered `number`) at the end of the
// catalogue in one change of ORVIKO.INI: OmaLkm, Lkm, its entry, its series section
// (SeriesEntry::Save) and, for a series with a directory of its own, [Hakemisto.id] Säilytä=0.
// False when ORVIKO.INI could not be written; it is then as it was.
bool AddOwnSeries(const SeriesEntry& entry, int number, bool ownDirectory);

// Serialises changes of the catalogue between running copies of the program: while one copy
// holds it, another waits. Reentrant within the program. Hold it only around work that does
// not wait for the user.
class CatalogueLock {
 public:
  CatalogueLock();
  ~CatalogueLock();
  CatalogueLock(const CatalogueLock&) = delete;
  CatalogueLock& operator=(const CatalogueLock&) = delete;
};
