// VERKKOHAKU.TIL in the data directory: the outcome of the last fetch, for orviko to tell the
// user after a fetch that the user asked for. A profile file, read with the profile functions:
//
//   [Tulos]
//   Tila=1                   the exit status: 0 every source answered, 1 some failed,
//                            2 none could be reached
//   Valmis=20270104143012    when the fetch ended (14 digits, local time)
//   Kuvia=11                 frames written into the download directory
//   Virheitä=2               failed products, each with
//   Tuote1=F                 its letter ("?" for a VERKKO.INI line of no product)
//   Virhe1=Tutka: Suomi: nimeä openwms.fmi.fi ei löydy (ei verkkoyhteyttä, tai nimipalvelu ei vastaa)
//                            its description and the reason, one Finnish line a user can act on
//
// The file is removed when a fetch starts and written whole when it ends, so a fetch that was
// killed leaves none.
#pragma once

#include <string>
#include <vector>

namespace verkkohaku {

inline constexpr const char* kResultFileName = "VERKKOHAKU.TIL";

struct ProductFailure {
  char letter{'?'};
  std::string message;  // "Kuvaus: reason"
};

struct RunResult {
  int status{0};
  int framesWritten{0};
  std::vector<ProductFailure> failures;
};

void RemoveResultFile(const std::string& path);
bool WriteResultFile(const std::string& path, const RunResult& result);

}  // namespace verkkohaku
