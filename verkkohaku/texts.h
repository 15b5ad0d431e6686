// verkkohaku's resource table: every text the program says, spelled once. What reaches the
// user (the log, the result file that orviko reads) is Finnish and says what to mend.
#pragma once

#include <string>

#include "verkkohaku/httpclient.h"

namespace verkkohaku::text {

// Defined in texts.cpp, so the version macro is needed there and not in the files that include
// this header.
extern const char* const kUserAgent;

// VERKKO.INI.
inline constexpr const char* kValueMissing = "arvo puuttuu";
// Ends in a colon and a space because it is only a beginning: the key's name has to be appended.
inline constexpr const char* kKeyMissing = "avain puuttuu: ";
inline constexpr const char* kNotWebUrl = "osoite ei ole http- eikä https-osoite";
inline constexpr const char* kBadVersion = "versio on 1.3.0 tai 1.1.1";
inline constexpr const char* kBadArea = "alue on neljä lukua minx,miny,maxx,maxy (min pienempi kuin max)";
// The limits here and in kBadStep are plain text tied to no constant, so a changed limit has to be
// edited by hand.
inline constexpr const char* kBadSize = "koko on LEVEYSxKORKEUS, kumpikin 1-2048 kuvapistettä";
inline constexpr const char* kBadFormat = "muoto on image/png, image/jpeg, image/gif tai image/bmp";
inline constexpr const char* kBadStep = "väli on minuutteja, 1-1440";
inline constexpr const char* kNotKeyValue = "rivi ei ole muotoa Avain=arvo";
// One letter or digit follows the prefix, so Tuote.C fits the rule while Tuote.A and Tuote.CD do
// not.
inline constexpr const char* kBadSectionLetter = "osion nimi on Tuote. ja yksi kirjain tai numero (ei A eikä B)";
// "tiedoston PATH rivi N: TEXT", or without the line when the key is missing altogether.
std::string SourceProblem(const std::string& file, int line, const std::string& text);

// Transfers.
std::string TransferFailure(const HttpResponse& response);
// Adds a hint for 401, 403, 404, 429 and for 500 upwards; other statuses, such as 400, get the
// bare number.
std::string HttpStatus(long status);

// The capabilities.
std::string NoSuchLayer(const std::string& layer);
std::string NoTimeDimension(const std::string& layer);
// The texts from here to kNoReadableTimes end in a colon and a space, so a detail has to follow
// them.
inline constexpr const char* kNotCapabilities = "vastaus ei ole palvelun kuvaus (GetCapabilities): ";
inline constexpr const char* kCapabilitiesRefused = "palvelun kuvaus hylättiin: ";
inline constexpr const char* kCapabilitiesMalformed = "palvelun kuvaus on viallinen: ";
inline constexpr const char* kNoReadableTimes = "aikaulottuvuuden arvoja ei voitu lukea: ";
// This and the two after it stop in mid-sentence: the name of the projection, style or format
// completes them, after the space already here.
inline constexpr const char* kCrsNotOffered = "palvelu ei ilmoita tasolle projektiota ";
inline constexpr const char* kStyleNotOffered = "palvelu ei ilmoita tasolle tyyliä ";
inline constexpr const char* kFormatNotOffered = "palvelu ei ilmoita kuvamuotoa ";
inline constexpr const char* kUnreadTimes = "aika-arvoja, joita ei voitu lukea, ohitettiin: ";

// Answers to GetMap.
inline constexpr const char* kServiceSaid = "palvelu vastasi: ";
inline constexpr const char* kUnreadableException = "virheilmoitus, jota ei voitu lukea";
inline constexpr const char* kEmptyAnswer = "tyhjä vastaus";
inline constexpr const char* kHtmlAnswer = "HTML-sivu kuvan sijaan";
inline constexpr const char* kWrongContentType = "väärä sisältötyyppi ";
inline constexpr const char* kNoSignature = "vastaus ei ala kuvatiedoston tunnisteella";
inline constexpr const char* kDoesNotDecode = "kuva ei aukea (katkennut tai viallinen)";
std::string WrongSize(int width, int height, int wantedWidth, int wantedHeight);
inline constexpr const char* kCannotWrite = "latauskansioon ei voitu kirjoittaa: ";

// The run.
inline constexpr const char* kNoDownloadDirectory =
    "latauskansiota ei ole määritelty (ORVIKO.INI [Tietoliikenne] Hakemisto)";
// The settings file is named inside the text, so renaming it means changing this line as well.
inline constexpr const char* kNoSource = "tuotteelle ei ole lähdettä VERKKO.INI:ssä";
inline constexpr const char* kNoFrameCame = "yhtään kuvaa ei saatu";

}  // namespace verkkohaku::text
