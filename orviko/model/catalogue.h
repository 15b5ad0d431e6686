// The series catalogue: the ordered list of image series in [Sarjat] of ORVIKO.INI with one
// section per series and one per image directory. Nothing is kept in memory; every operation
// reads ORVIKO.INI afresh and writes its changes at once. A series is referred to by its
// position n (1 ... Lkm) or by its identifier; a damaged catalogue reads as empty identifiers.
#pragma once

#include <functional>
#include <string_view>

#include "orviko/model/resstring.h"

// The key of position n in [Sarjat] ("Sarja" followed by n).
ResString SeriesKey(int n);
// The identifier at position n; empty when there is none.
ResString SeriesId(int n);
// The number of series (Lkm).
int SeriesCount();
// "Sarja" + "." + identifier.
ResString SeriesSection(std::string_view id);

ResString SeriesDescription(std::string_view id);
ResString SeriesDescription(int n);
// The series' directory name (Hakemisto), relative to the images' base directory.
ResString SeriesDirectoryName(std::string_view id);
// "./" + images base + "/" + directory name.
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
// Whether a directory name from the catalogue (which a product or settings file from the
// service can set) names a directory below its base: not empty, not absolute, no "." or ".."
// part. Only such a directory is filed into or has files deleted.
bool IsPlainSubdirectory(std::string_view name);
// The order of directory letters: letters and digits by code (without regard to case), a
// letter before any non-letter; two non-letters that are not both digits are equal.
int CompareDirLetters(char a, char b);
// The first service series whose directory starts with `letter` (any case); 0 when none.
int FindSeriesByLetter(char letter);

// Copies the sections that the product file lists under [Osiot] into ORVIKO.INI. Product
// file names are relative to the current directory.
void ImportSections(std::string_view productFile);
// Adds the series of a product file in its place among the service series and imports its
// sections. False, with nothing changed, when the series exists already or another service
// series has a directory with the same letter.
bool InstallProduct(std::string_view productFile);
// A question to the user (the text, with its number as help context); true when answered OK.
using UserQuestion = std::function<bool(const char* text, int helpNumber)>;

// Removes series n from the catalogue and, unless another series shares them, its image
// directory and directory section. With `confirm` the user is asked first (and again before
// files are deleted); without it nothing is asked. False when the user declined the first
// question.
bool DeleteSeries(int n, const UserQuestion& confirm);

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
