// What verkkohaku --help prints, and its exit statuses.
#pragma once

namespace verkkohaku {

// The process's exit statuses and the help text stand together because the last table of the text
// repeats the four numbers; a change to one has to be made in both.
inline constexpr int kExitEveryAnswered = 0;
// Also the status when the run stops before any request, as when no download directory is set.
inline constexpr int kExitSomeFailed = 1;
// Needs every product to have failed for want of a connection and no other failure recorded;
// anything less gives kExitSomeFailed.
inline constexpr int kExitNoneReached = 2;
// RunFetch returns one of the three above and never this one.
inline constexpr int kExitUnknownOption = 64;

// A raw literal: line breaks and indentation print as typed, so the columns are aligned here by
// hand.
inline constexpr const char kCommandHelp[] = R"(Käyttö: verkkohaku
        verkkohaku --help | --version

Pilvikon verkkohaku: hakee tutka- ja satelliittikuvasarjoja julkisista
karttapalveluista (OGC WMS, aikaulottuvuus TIME) Orvikon latauskansioon,
josta Orviko arkistoi ne kuten modeemihaun tiedostot. Orviko käynnistää sen
hakukomentona: ORVIKO.INI [Tietoliikenne] Komento=verkkohaku.

Hakulista luetaan ORVIKO.INI:n [Tietoliikenne] Param-avaimesta (sanat
KIRJAIN:MÄÄRÄ:AIKALEIMA), latauskansio Hakemisto-avaimesta. Lähteet ovat
osioissa [Tuote.KIRJAIN] (avaimet Kuvaus, Palvelu, Versio, Taso, Tyyli,
Projektio, Alue, Koko, Muoto, Väli, Lähdeviite, TaustaPalvelu, TaustaTaso,
TaustaTyyli): Windows-hakemiston VERKKO.INI ohjelmahakemiston esiasetusten
(VERKKO.INI) päällä, käyttäjän tiedosto voittaa avain avaimelta.

Työhakemistoon syntyvät:
  VERKKOHAKU.LOG   loki; vanhimmat rivit poistuvat
  VERKKOHAKU.TIL   viimeisimmän haun tulos: [Tulos] Tila (paluuarvo), Valmis,
                   Kuvia, Virheitä ja jokaisesta epäonnistuneesta tuotteesta
                   TuoteN (kirjain) ja VirheN (kuvaus ja syy)
  VERKKOHAKU/      palvelujen kuvausten kopiot ja haun tila

  --help     näyttää tämän ohjeen
  --version  näyttää ohjelman version

Paluuarvot:
  0    jokainen pyydetty lähde vastasi
  1    osa lähteistä epäonnistui (syy lokissa ja VERKKOHAKU.TIL:ssä)
  2    yhteenkään lähteeseen ei saatu yhteyttä (ei verkkoa, nimeä ei löydy)
  64   tuntematon valitsin tai ylimääräinen sana
)";

}  // namespace verkkohaku
