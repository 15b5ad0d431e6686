// What paksari --help prints.
#pragma once

namespace paksari {

// Holds the help as a raw string, so its line breaks and indents are printed as they stand, and a
// closing parenthesis directly before a double quote would end it early. The options described
// here are written by hand and must follow ParseCommandLine.
inline constexpr const char kCommandHelp[] = R"(Käyttö: paksari [-vd] ARKISTO [HAKEMISTO]
        paksari --help | --version

Purkaa sääpalvelun arkistotiedoston tiedostot hakemistoon HAKEMISTO (oletus
nykyinen hakemisto) ja näyttää luettelon puretuista tiedostoista.

  -v         vain luettelo: näyttää arkiston tiedostot purkamatta niitä;
             ikkuna jää auki, kunnes se suljetaan
  -d         poistaa arkiston, kun kaikki sen tiedostot on kirjoitettu
  --help     näyttää tämän ohjeen
  --version  näyttää ohjelman version

Ilman näyttöä (DISPLAY, WAYLAND_DISPLAY ja QT_QPA_PLATFORM puuttuvat)
luettelo tulee vakiotulosteeseen ja viestit virhetulosteeseen, skripteille.

Paluuarvot:
  1    virheellinen komentorivi tai tuntematon valitsin
  2    ohjelma ei käynnisty (näyttöön ei saada yhteyttä)
  4    ajo päättyi; luettelo ja viestit kertovat, mitä purettiin
)";

}  // namespace paksari
