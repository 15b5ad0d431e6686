// What kivaro --help prints.
#pragma once

namespace kivaro {

// The help text repeats this number by hand, because a raw string literal can't refer to a
// constant, so the two must be changed together.
inline constexpr int kExitUnknownOption = 64;

// Everything between the opening and closing parentheses is printed as it stands, line breaks and
// indentation included. The text starts on the line of the opening delimiter so that no blank line
// comes first.
inline constexpr const char kCommandHelp[] = R"(Käyttö: kivaro
        kivaro --help | --version

Pilvikon tiedonsiirtoasetukset yhdessä ikkunassa: haetaanko kuvat verkosta
(verkkohaku) vai modeemilla (telvari -mhaku.tmk) (ORVIKO.INI [Tietoliikenne]
Komento), sarjaportti, nopeus ja kättelytapa (TELVARI.INI), puhelinnumero,
valintatapa ja modeemin alustuskomento (TELVARI.INI [AutoLogin]) sekä
sääpalvelun tunnus ja salasana (ORVIKO.INI [Tietoliikenne]). T&esti
tallettaa asetukset ja kokeilee modeemia käynnistämällä Telvarin makrolla
test.tmk, joka kertoo, mitä porttia se kokeili ja vastasiko modeemi.

  --help     näyttää tämän ohjeen
  --version  näyttää ohjelman version

Asetustiedostot ovat Windows-hakemistossa: $PILVIKKO_WINDIR, muuten
$XDG_CONFIG_HOME/pilvikko (~/.config/pilvikko).

Paluuarvot:
  0    ikkuna suljettiin OK-painikkeella, tai ohjelma lopetettiin signaalilla
       (SIGTERM, SIGHUP, SIGINT), jolloin mitään ei tallennettu
  64   tuntematon valitsin
)";

}  // namespace kivaro
