// The main program's texts: every caption, message, file name and configuration name it uses,
// by number. The library holds no logic beyond the two entries the loader calls.
#include <algorithm>
#include <iterator>

#include "platform/core/stringtable.h"

#define LAUSEKO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Four lines, like the credits of the about dialog; the main program does not read it.
constexpr const char kCredits[] =
    "Pilvikko 1.2 - sääkuvat kotikoneelle\n"
    "Ohjelmointi: Pilvikko-tiimi\n"
    "Kuvanlukijat ja tietoliikenne: Pilvikko-tiimi\n"
    "Kiitokset kaikille koekäyttäjille!";

// Sorted by number: LoadString looks a number up by binary search.
constexpr StringResource kEntries[] = {
    {10000, kCredits},
    {10010, "Pilvikko"},
    {10011, "Pilvikko - Animaatio"},
    {10012, "Pilvikko - Teksti"},
    {10018, " ... paina <F7>"},
    {10020, "2x"},
    {10021, "<=>"},
    {10022, "<T>"},
    {10023, "~~"},
    {10030, "<<<"},
    {10031, "<<"},
    {10032, "<"},
    {10033, "||"},
    {10034, ">"},
    {10035, ">>"},
    {10036, ">>>"},
    {10040, "&Peruuta"},
    {10050, "<ei kuvausta saatavilla>"},

    // File names and name patterns.
    {10101, "%sPIX.DLL"},
    {10102, "%sPIX2.DLL"},
    {10103, "ORVIKO.INI"},
    {10104, "TXT"},
    {10105, "ORVIKO.HLP"},
    {10106, "TRANSFER.ZEF"},
    {10111, "<ei kuvaa>"},

    // Tags on the first line of a delivered file, compared in this order.
    {10120, "KZ_KUVA"},
    {10121, "KZ_TEKSTI"},
    {10122, "KZ_TAUSTA"},
    {10123, "KZ_EDUSTA"},
    {10124, "KZ_INI"},
    {10125, "KZ_TUOTE"},
    {10126, "KZ_LUETTELO"},
    {10127, "KZ_ASENNUS"},

    // Entry names looked up in reader plug-ins.
    {10151, "READIMAGEFILE"},
    {10152, "READPALETTE"},

    // Progress and status texts, messages and questions (a message's number is its help topic).
    {10201, "Luetaan kuvatiedostoja"},
    {10202, "Luetaan tiedostoa: %s (%d/%d)"},
    {10203, "Kuva hylätty."},
    {10205, "Virheellinen värimäärä:\nKäytetään oletusvärejä"},
    {10206, "Kuvasarja ei sisällä kuvia"},
    {10207, "Hetki ... Kopioidaan tiedostoja ..."},
    {10208, "Odota..."},
    {10210, "Ei tietoja saatavilla."},
    {10211, "Tekstinäyttöä %s ei voitu käynnistää (PILVIKKO_TEXT_VIEWER).\nAnna muuttujassa ohjelma, joka on olemassa, tai poista muuttuja, niin tuotteen tiedot näytetään Pilvikon omassa ikkunassa."},
    {10212, "Tietoja tuotteesta %s"},
    {10221, "Vaihtonopeuden oltava välillä\n0 .. 300 (1/10s)"},
    {10222, "Huomautus:\n  Vain %d kuvaa saatavilla"},
    {10224, "Täysi zoomaus jo käytössä"},
    {10226, "Näytetään vain %d kuvaa!\nLisää kuvia voit saada muuttamalla ohjelman asetuksia."},
    {10227, "Ohjelma näyttää enintään %d kuvaa kerrallaan."},
    // Start-up: a series the catalogue does not hold, the first start of an installation, no
    // folder of its own for the running copies, too low a limit on open files, and the way to
    // fetch by modem that the first start's message ends with.
    {10230, "Kuvasarjaa %s ei ole\nkuvasarjaluettelossa."},
    {10231, "Pilvikko käynnistettiin ensimmäistä kertaa, joten se loi aloitusasennuksen: asetukset (ORVIKO.INI ja TELVARI.INI) hakemistoon %s, kuvahakemistot ja modeemimakrot hakemistoon %s ja sarjaportiksi %s. Kuvasarjoja ei vielä ole."},
    {10232, "Kuvat haetaan verkosta: hae ensin tuoteluettelo (Kuvasarja - Hae kuvat), tilaa tuoteluettelosta (F3) esimerkiksi ”Tutka: Suomi” ja hae kuvat uudelleen."},
    {10233, "Käynnissä olevien kopioiden omaa kansiota ei saatu:\n%s\nTämä kopio näyttää kuvia, mutta ei hae eikä arkistoi niitä."},
    {10234, "Pilvikko tarvitsee vähintään %d avointa tiedostoa, mutta sille sallitaan vain %d. Nosta rajaa (ulimit -n)."},
    {10235, "Modeemilla hakua varten valitse ohjelmassa Kivaro (Pilvikon tiedonsiirtoasetukset) ”Modeemilla” ja aseta puhelinnumero, sarjaportti sekä palvelun tunnus ja salasana."},
    // The package's own: saving the shown loop as an animated GIF file.
    {10240, "Tallenna animaatio"},
    {10241, "GIF-animaatiot (*.gif)"},
    {10242, "Tallennetaan animaatiota"},
    {10243, "Tallennetaan kuvaa %d/%d"},
    {10244, "Animaatiota ei voitu tallentaa tiedostoon\n%s"},
    {10245, "Kansio:"},
    {10246, "Tiedoston nimi:"},
    {10247, "Tiedostotyyppi:"},
    {10248, "&Tallenna"},
    {10249, "Tiedosto %s on jo olemassa.\nKorvataanko se?"},
    {10251, "%s\n Modulissa: %s,\n Rivillä: %d"},
    {10260, "Vapaa muisti: %ld kB, Systeemiresurssit: %d%%\nVapaa levytila %ld / %ld kB"},
    // The package's own: a fetch in the caption line while it runs and when it is over, and the
    // message of a fetch the user asked for that failed.
    {10270, "Haetaan kuvia…"},
    {10271, "Uusia kuvia: %s"},
    {10272, "%s (%d)"},
    {10273, "Ei uusia kuvia"},
    {10274, "Kuvien haku epäonnistui:\n%s"},
    {10311, "Paletti on jo täysi."},
    {10315, "Ohjelman sisäinen virhe!"},
    {10321, "Virhe: Ajastimen luonti epäonnistui.\nSysteemiresurssit lopussa?"},
    {10322, "Virhe: Ajastimen tuhoaminen epäonnistui."},
    {10323, "Ei muistia:\n Systeemiresurssit lopussa?"},
    {10324, "Muisti lopussa."},
    {10391, "Ohjelma ei tue käytettyä näytönohjainta!"},
    {10501, "Kuvanlukija ei palauttanut kuvaa."},
    {10502, "Virhe kuvanlukijassa:\n Ei lukufunktiota"},
    {10503, "Ei kuvanlukijamodulia tiedostotyypille %s \n Virhe nro: %d"},
    {10601, "Varoitus: Näyttöajuri ei osaa haluttua zoomaustapaa: %d\n Käytetään tapaa %d."},
    {10900, "Tuhoa viallinen tiedosto: %s?"},
    {10901, "Tuhotaanko kuvasarja:  %s ?"},
    {10902, "Poistetaanko hakemiston %s tiedostot?"},
    {10911, "Talletetaanko tuotteen\n%s asetukset?"},
    {10921, "Haettavia tuotteita ei valittu!\nJatketaanko?"},

    // Section, key and value names of ORVIKO.INI and of product files: the configuration is
    // read and written under exactly these names.
    {11000, "Asetukset"},
    {11001, "Aloitus"},
    {11010, "Esitystapa"},
    {11011, "Interaktiivinen"},
    {11012, "Rajoitettu"},
    {11013, "Makro"},
    {11020, "Viesti"},
    {11030, "Debug"},
    {11050, "Kuvamäärä"},
    {11060, "VainNäyttö"},
    {11070, "PoistaVanhat"},
    {11100, "Makro"},
    {11101, "Lkm"},
    {11102, "Sarja"},
    {11103, "Aika"},
    {11200, "PiirtoTapa"},
    {11201, "Optimointi"},
    {11211, "Tarkista"},
    {11221, "ZoomausTapa"},
    {11222, "Puskurointi"},
    {11300, "Tietoliikenne"},
    {11301, "Komento"},
    {11302, "Param"},
    {11303, "Hakemisto"},
    {11304, "Nimi"},
    {11305, "Odota"},
    {11311, "Hakuväli"},
    {11312, "Edellinen"},
    {11320, "KysySarjat"},
    {11600, "Sarjat"},
    {11601, "Lkm"},
    {11611, "Sarja"},
    {11621, "OmaLkm"},
    {11622, "OmaNimi"},
    {11631, "Kuvat"},
    {11632, "Taustat"},
    {11633, "Edustat"},
    {11641, "Luettelot"},
    {11642, "Päivitykset"},
    {11700, "Sarja"},
    {11701, "Kuvaus"},
    {11710, "Hakemisto"},
    {11720, "Taustat"},
    {11721, "Pohja"},
    {11722, "Päällys"},
    {11731, "Näytä"},
    {11732, "Viive"},
    {11733, "Auto"},
    {11740, "Zoom"},
    {11741, "ZoomX"},
    {11742, "ZoomY"},
    {11743, "Koko"},
    {11744, "Ikkuna"},
    {11745, "Teksti"},
    {11746, "TekstiX"},
    {11747, "TekstiY"},
    {11748, "TekstiL"},
    {11749, "TekstiK"},
    {11751, "TekstiFont"},
    {11752, "TekstiKoko"},
    {11753, "Väri"},
    {11900, "Hakemisto"},
    {11910, "Säilytystapa"},
    {11911, "Aika"},
    {11912, "Lukumäärä"},
    {11920, "Säilytä"},
    {11930, "ViimeinenTiedosto"},
    {11940, "Hae"},
    {12000, "Tuote"},
    {12001, "Tuote"},
    {12010, "Osiot"},
};

static_assert(std::adjacent_find(std::begin(kEntries), std::end(kEntries),
                                 [](const StringResource& a, const StringResource& b) {
                                   return a.id >= b.id;
                                 }) == std::end(kEntries),
              "string numbers must be unique and ascending");

}  // namespace

LAUSEKO_EXPORT const StringTable STRINGTABLE;
const StringTable STRINGTABLE = {kEntries, static_cast<unsigned>(std::size(kEntries))};

LAUSEKO_EXPORT int LIBMAIN(HINSTANCE) { return 1; }

LAUSEKO_EXPORT int WEP(int) { return 1; }
