// What telvari --help prints.
#pragma once

namespace telvari {

// Must agree with the return value listed at the end of kCommandHelp.
inline constexpr int kExitUnknownOption = 64;

// A raw string, so line breaks and indents print as typed, and the text may hold brackets but not
// a closing one followed directly by a double quote. The -m forms described here follow
// ParseCommandLine, so a change there has to be made here too.
inline constexpr const char kCommandHelp[] = R"(Käyttö: telvari [-mMAKRO]
        telvari --help | --version

Pilvikon modeemiohjelma: pääte sarjaportissa, makrokieli, joka soittaa
sääpalveluun ja kirjautuu sinne, ja tiedostojen vastaanotto.

  -mMAKRO    ajaa makrotiedoston MAKRO (esimerkiksi -mhaku.tmk)
             työhakemistosta; myös muoto -m MAKRO käy. Pelkkä -m ei aja
             makroa, ja Telvari jää päätteeksi.
  --help     näyttää tämän ohjeen
  --version  näyttää ohjelman version

Ilman -m-valitsinta Telvari ajaa käynnistyessään TELVARI.INI:n [AutoLogin]
Start-makron (oletus login.tmk) ja sulkeutuessaan End-makron (logout.wsm).
Linja, nopeus ja kättely luetaan TELVARI.INI:n osasta [Config] (Port:
COM1-COM4 eli /dev/ttyS0-/dev/ttyS3, laitepolku kuten /dev/ttyUSB0, tai
verkkolinja tcp:OSOITE:PORTTI tai telnet:OSOITE:PORTTI, jolla nopeus ja
kättely eivät vaikuta); ne asetetaan Kivarolla. Vastaanotetut tiedostot
menevät [Config] Hakemisto -hakemistoon.

Paluuarvot:
  0    ikkuna suljettiin
  64   tuntematon valitsin
)";

}  // namespace telvari
