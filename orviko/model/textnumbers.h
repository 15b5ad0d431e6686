// String-table numbers of the main program's texts. The texts themselves live only in the
// string library; code refers to them by these names. Section and key names of ORVIKO.INI are
// in profilenames.h.
#pragma once

namespace textnumber {

// Captions and names.
inline constexpr int kApplicationName = 10010;      // "Pilvikko"
inline constexpr int kSecondWindowCaption = 10011;  // "Pilvikko - Animaatio"
inline constexpr int kTextWindowCaption = 10012;    // "Pilvikko - Teksti"
inline constexpr int kFrameCaptionSuffix = 10018;   // " ... paina <F7>"
inline constexpr int kFirstActionsCaption = 10030;  // "<<<" ... ">>>"
inline constexpr int kCancelText = 10040;           // "&Peruuta"

// Descriptions.
inline constexpr int kNoDescription = 10050;  // "<ei kuvausta saatavilla>"

// File and entry names.
inline constexpr int kPluginNameFormat = 10101;  // "%sPIX.DLL"
inline constexpr int kConfigFileName = 10103;    // "ORVIKO.INI"
inline constexpr int kTextExtension = 10104;     // "TXT"
inline constexpr int kHelpFile = 10105;          // "ORVIKO.HLP"
inline constexpr int kNoPicture = 10111;         // "<ei kuvaa>"
// The first-line tags of wrapped files from the service.
inline constexpr int kTagImage = 10120;       // "KZ_KUVA"
inline constexpr int kTagText = 10121;        // "KZ_TEKSTI"
inline constexpr int kTagBackground = 10122;  // "KZ_TAUSTA"
inline constexpr int kTagForeground = 10123;  // "KZ_EDUSTA"
inline constexpr int kTagSettings = 10124;    // "KZ_INI"
inline constexpr int kTagProduct = 10125;     // "KZ_TUOTE"
inline constexpr int kTagCatalogue = 10126;   // "KZ_LUETTELO"
inline constexpr int kTagUpdate = 10127;      // "KZ_ASENNUS"
inline constexpr int kReadEntryName = 10151;     // "READIMAGEFILE"

// Progress and notices.
inline constexpr int kReadingImages = 10201;    // "Luetaan kuvatiedostoja"
inline constexpr int kLoadProgress = 10202;     // file name, number, count
inline constexpr int kRejectedCaption = 10203;  // "Kuva hylätty."
inline constexpr int kBadColourCount = 10205;   // "Virheellinen värimäärä: ..."
inline constexpr int kNoFrames = 10206;         // "Kuvasarja ei sisällä kuvia"
inline constexpr int kCopyingFiles = 10207;     // "Hetki ... Kopioidaan tiedostoja ..."
inline constexpr int kWaitText = 10208;         // "Odota..."
inline constexpr int kNoInformation = 10210;    // "Ei tietoja saatavilla."
inline constexpr int kTextViewerFailed = 10211; // "Tekstinäyttöä %s ei voitu käynnistää ..."
inline constexpr int kInformationCaption = 10212; // "Tietoja tuotteesta %s"
inline constexpr int kIntervalRange = 10221;    // "Vaihtonopeuden oltava välillä\n0 .. 300 (1/10s)"
inline constexpr int kOnlyAvailable = 10222;    // "Huomautus:\n  Vain %d kuvaa saatavilla"
inline constexpr int kFullZoom = 10224;         // "Täysi zoomaus jo käytössä"
inline constexpr int kShownOnly = 10226;        // "Näytetään vain %d kuvaa! ..."
inline constexpr int kShownAtMost = 10227;      // "Ohjelma näyttää enintään %d kuvaa kerrallaan."
inline constexpr int kUnknownSeries = 10230;    // "Kuvasarjaa %s ei ole\nkuvasarjaluettelossa."
inline constexpr int kStarterMade = 10231;      // settings, working directory, port of a first start
inline constexpr int kStarterNextSteps = 10232;  // the first web fetch and order
inline constexpr int kStarterModem = 10235;      // KIVARO for fetching by modem
inline constexpr int kSystemStatus = 10260;     // "Vapaa muisti: %ld kB, ... %ld / %ld kB"

// Saving the shown loop as an animated GIF file.
inline constexpr int kSaveLoopCaption = 10240;   // "Tallenna animaatio"
inline constexpr int kSaveLoopFilter = 10241;    // "GIF-animaatiot (*.gif)"
inline constexpr int kSavingLoop = 10242;        // "Tallennetaan animaatiota"
inline constexpr int kSaveLoopProgress = 10243;  // frame number, count
inline constexpr int kSaveLoopFailed = 10244;    // path
inline constexpr int kLookInLabel = 10245;       // "Kansio:"
inline constexpr int kFileNameLabel = 10246;     // "Tiedoston nimi:"
inline constexpr int kFileTypeLabel = 10247;     // "Tiedostotyyppi:"
inline constexpr int kSaveButtonText = 10248;    // "&Tallenna"
inline constexpr int kReplaceFileQuestion = 10249;  // path

// What a fetch says in the caption line while it runs and when it is over, and the message of a
// fetch the user asked for that failed.
inline constexpr int kFetching = 10270;             // "Haetaan kuvia…"
inline constexpr int kFetchBrought = 10271;         // "Uusia kuvia: %s", the products
inline constexpr int kFetchBroughtProduct = 10272;  // description, count
inline constexpr int kFetchBroughtNothing = 10273;  // "Ei uusia kuvia"
inline constexpr int kFetchFailed = 10274;          // the failed products' lines

// Failures.
inline constexpr int kModuleAndLine = 10251;   // "%s\n Modulissa: %s,\n Rivillä: %d"
inline constexpr int kInternalError = 10315;   // "Ohjelman sisäinen virhe!"
inline constexpr int kNoMemory = 10323;        // "Ei muistia: ..."; ends the run with 10323
inline constexpr int kOutOfMemory = 10324;     // "Muisti lopussa."; ends the run with 10324
inline constexpr int kNoImage = 10501;         // "Kuvanlukija ei palauttanut kuvaa."
inline constexpr int kNoReadEntry = 10502;     // "Virhe kuvanlukijassa: ..."
inline constexpr int kNoPlugin = 10503;        // extension, load error
inline constexpr int kMethodCorrected = 10601;  // wanted method, method used

// Questions.
inline constexpr int kDeleteDamaged = 10900;        // "Tuhoa viallinen tiedosto: %s?"
inline constexpr int kDeleteSeriesQuestion = 10901;  // "Tuhotaanko kuvasarja:  %s ?"
inline constexpr int kDeleteFilesQuestion = 10902;   // "Poistetaanko hakemiston %s tiedostot?"
inline constexpr int kSaveProductQuestion = 10911;   // "Talletetaanko tuotteen\n%s asetukset?"
inline constexpr int kNothingToFetch = 10921;        // "Haettavia tuotteita ei valittu!\nJatketaanko?"

}  // namespace textnumber
