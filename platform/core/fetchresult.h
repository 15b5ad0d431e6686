// The names of VERKKOHAKU.TIL, the result file the web fetcher leaves in the data directory for
// orviko to tell the user after a fetch that the user asked for. A profile file:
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

namespace platform::fetchresult {

inline constexpr const char* kFileName = "VERKKOHAKU.TIL";
inline constexpr const char* kSection = "Tulos";
inline constexpr const char* kStatusKey = "Tila";
inline constexpr const char* kEndedKey = "Valmis";
inline constexpr const char* kFramesKey = "Kuvia";
inline constexpr const char* kFailureCountKey = "Virheitä";
inline constexpr const char* kProductPrefix = "Tuote";  // followed by the failure's number, from 1
inline constexpr const char* kFailurePrefix = "Virhe";

}  // namespace platform::fetchresult
