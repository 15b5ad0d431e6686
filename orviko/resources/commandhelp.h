// What orviko --help prints. It is read before the string library is loaded, and is longer than
// a row of the string table may be, so it is kept here with the other resources.
#pragma once

namespace resources {

inline constexpr const char kCommandHelp[] = R"(Käyttö: orviko [SARJA] [+X,Y]
        orviko --help | --version

Pilvikon pääohjelma: näyttää sääkuvasarjat animaationa ja hakee uudet kuvat
sääpalvelusta modeemiohjelma Telvarin avulla.

  SARJA      ensin näytettävän kuvasarjan tunnus, esimerkiksi SAT; ilman sitä
             näytetään ORVIKO.INI:n [Asetukset] Aloitus
  +X,Y       pääikkunan paikka näytöllä (oletus +5,5)
  --help     näyttää tämän ohjeen
  --version  näyttää ohjelman ja sen tekstikirjaston version

Sanat erotetaan välilyönnein. Niitä luetaan enintään kymmenen, ja viimeinen
sarjan nimi jää voimaan; "--"-alkuinen sana on aina valitsin. Qt:n omat
valitsimet (-platform, -style) menevät Qt:lle.

Asetukset ovat tiedostossa ORVIKO.INI Windows-hakemistossa: $PILVIKKO_WINDIR,
muuten $XDG_CONFIG_HOME/pilvikko (~/.config/pilvikko; suhteellinen
XDG_CONFIG_HOME ja XDG_DATA_HOME jätetään huomiotta). Kuvahakemistot ovat
työhakemistossa; asennettu käynnistin siirtyy ensin hakemistoon
$XDG_DATA_HOME/pilvikko (~/.local/share/pilvikko). Ensimmäisellä
käynnistyskerralla Orviko luo aloitusasennuksen.

Paluuarvot:
  0         pääikkuna suljettiin
  1         tekstikirjastoa lauseko.so ei voitu ladata
  2         muistivarausta virheilmoituksia varten ei saatu
  3         avoimien tiedostojen raja (ulimit -n) on liian pieni
  51, 132   muisti loppui (ilmoitukset 10323 ja 10324)
  64        tuntematon valitsin
  253       pääikkunaa ei voitu luoda (tila -3)
)";

}  // namespace resources
