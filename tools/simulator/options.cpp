/*
 * Turns the command line into an Options value over the defaults it already holds. ParseOptions
 * lets the shared platform helper answer the information options first, then walks the arguments,
 * handling plain flags in the loop and looking up the rest in a table of setters. A setter parses
 * its text with number or pair, stores the result and returns false to refuse it. On a refusal the
 * caller gets false with options partly filled, and main then ends without using them.
 */
#include "tools/simulator/options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/programinfo.h"

namespace simulator {

namespace {

// Equals what main returns when ParseOptions fails, and the last row of the return values in the
// help text.
constexpr int kExitUsage = 2;

// Kept apart from kHelp because a wrong option prints this part alone, while the full help is the
// two joined.
constexpr const char* kUsage =
    "Käyttö: servicesim [--link POLKU | --listen OSOITE:PORTTI] [--products HAKEMISTO]\n"
    "                   [--user NIMI --password SANA] [--line-rate BPS] [--guard-ms MS]\n"
    "                   [--retransmit-ms MS] [--log TIEDOSTO] [--exit-on-hangup] [--demo]\n"
    "                   [--drop-after TAVUA] [--corrupt-rate R] [--seed N]\n"
    "                   [--corrupt-packet K[:KERTAA]] [--repeat-packet K] [--skip-packet K]\n"
    "                   [--stall-after TAVUA:MS] [--short-file K:TAVUA]\n"
    "                   [--claim-size TAVUA] [--endless-data]\n"
    "        servicesim --help | --version\n";

// Starts with an empty line, as it is appended straight after kUsage. Its table of return values
// describes main's return statements, so the two change together.
constexpr const char* kHelp =
    "\n"
    "Esittää Hayes-modeemia ja sen takana olevaa sääpalvelua, jotta Telvaria voi kokeilla\n"
    "ilman modeemia: näennäispäätteessä tai TCP-portissa modeemiemulaattorin tavoin\n"
    "(--listen). Tulosteen ensimmäinen rivi on TELVARI.INI:n [Config] Port -arvo, jolla\n"
    "Telvari tavoittaa sen: laitteen polku tai tcp:OSOITE:PORTTI.\n"
    "\n"
    "  --link POLKU          symbolinen linkki näennäispäätteeseen (poistetaan lopuksi)\n"
    "  --listen OSOITE:PORTTI  kuuntelee TCP-porttia näennäispäätteen sijaan (portti 0:\n"
    "                        jokin vapaa); yksi yhteys kerrallaan\n"
    "  --products HAKEMISTO  palvelun tarjoamat tiedostot: tuotekirjaimen ja aikakoodin\n"
    "                        mukaan nimetyt, ja kansioissa KZ_KUVA, KZ_TEKSTI, KZ_TAUSTA,\n"
    "                        KZ_EDUSTA, KZ_INI, KZ_TUOTE, KZ_LUETTELO ja KZ_ASENNUS olevat,\n"
    "                        jotka lähetetään sen lajin kääreessä; HAE-komento pyytää niistä\n"
    "  --user, --password    tunnus ja salasana, jotka palvelu hyväksyy (ilman niitä mikä\n"
    "                        tahansa)\n"
    "  --line-rate BPS       linjan nopeus bitteinä sekunnissa; joutoaikaa ei kuroa kiinni\n"
    "  --guard-ms, --retransmit-ms   modeemin +++-suoja-aika ja pakettien uudelleenlähetysväli\n"
    "  --log TIEDOSTO        tapahtumaloki\n"
    "  --exit-on-hangup      lopettaa, kun linja katkaistaan\n"
    "  --demo                tekee jokaisella haulla esittelyn tuotteista uusia kuvia, jotka\n"
    "                        ovat uudempia kuin hakijan uusin\n"
    "  muut valitsimet       siirtovirheitä testeille: katkos, vioittuneet, toistetut,\n"
    "                        puuttuvat ja lyhyet paketit, pysähdys; vihamielinen palvelu:\n"
    "                        otsikon valheellinen koko (--claim-size), loputon data\n"
    "                        (--endless-data)\n"
    "  --help                näyttää tämän ohjeen\n"
    "  --version             näyttää ohjelman version\n"
    "\n"
    "Telvarin kanssa lähdehakemistosta, kun ohjelmat on käännetty ja esittelyasennus tehty\n"
    "(cmake --build build --target demo; sen S-kuvat ovat palvelun tarjolla), kolmessa\n"
    "vaiheessa:\n"
    "  build/pilvikko/servicesim --listen 127.0.0.1:6400 --products build/demo/work/KUVAT/S &\n"
    "  mkdir -p /tmp/telvari && cp demo/macros/* /tmp/telvari && printf '[Config]\\nPort=tcp:127.0.0.1:6400\\n"
    "[AutoLogin]\\nNumber=1\\n' > /tmp/telvari/TELVARI.INI\n"
    "  cd /tmp/telvari && PILVIKKO_WINDIR=/tmp/telvari \"$OLDPWD\"/build/pilvikko/telvari\n"
    "Telvari soittaa, kirjautuu login.tmk:lla ja jää päätteeksi: HAE S:05:0 ja Enter tuo viisi\n"
    "uusinta S-tiedostoa hakemistoon /tmp/telvari, LOPETA kirjautuu ulos. Näennäispäätteessä:\n"
    "servicesim --link /tmp/modem ... ja Port=/tmp/modem.\n"
    "\n"
    "Paluuarvot:\n"
    "  0    lopetettiin (signaali tai --exit-on-hangup)\n"
    "  1    näennäispäätettä, linkkiä tai kuunneltavaa porttia ei voitu luoda\n"
    "  2    virheellinen tai tuntematon valitsin\n";

// The whole text must be one decimal number: "12" passes, while "", "12x" and "-1" fail. `value`
// is written even on failure, so use it only after true.
bool number(const char* text, long long& value) {
  char* end = nullptr;
  value = std::strtoll(text, &end, 10);
  return end != text && *end == '\0' && value >= 0;
}

// "A:B" with B optional when `second` has a default.
bool pair(const char* text, long long& first, long long& second, bool secondRequired) {
  // The first colon splits the text. "1:2:3" is refused, because the second part "2:3" does not
  // end after its digits, and so is "3:", whose second part is empty.
  const char* colon = std::strchr(text, ':');
  // Without a colon `second` stays untouched, so the value the caller put there beforehand is the
  // default.
  if (!colon) return !secondRequired && number(text, first);
  // Copied out because number demands that the text end after the digits; given "3:2" whole it
  // would stop at the colon and fail.
  const std::string head(text, colon);
  return number(head.c_str(), first) && number(colon + 1, second);
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options& options) {
  const std::string help = std::string(kUsage) + kHelp;
  // Must run before the loop below, which does not know these options and would report them as
  // errors. A status in the result means the question was answered, and the process ends with it.
  if (auto status = platform::AnswerInformationOptions({argv + 1, argv + argc}, {"servicesim", help.c_str(), kExitUsage}))
    std::exit(*status);
  Faults& f = options.faults;
  using Setter = std::function<bool(const char*)>;
  // Options that take one value. In the numeric setters `&&` keeps a bad number from being stored,
  // and the comma expression yields true whatever the number is, so a valid 0 is not mistaken for
  // a refusal. --retransmit-ms alone insists on more than 0.
  const std::map<std::string, Setter> withValue = {
      {"--link", [&](const char* v) { options.link = v; return true; }},
      {"--listen", [&](const char* v) { options.listen = v; return true; }},
      {"--products", [&](const char* v) { options.products = v; return true; }},
      {"--user", [&](const char* v) { options.user = v; return true; }},
      {"--password", [&](const char* v) { options.password = v; return true; }},
      {"--log", [&](const char* v) { options.log = v; return true; }},
      {"--line-rate", [&](const char* v) { long long n; return number(v, n) && (options.lineRate = n, true); }},
      {"--guard-ms", [&](const char* v) { long long n; return number(v, n) && (options.guardMs = int(n), true); }},
      {"--retransmit-ms", [&](const char* v) { long long n; return number(v, n) && n > 0 && (options.retransmitMs = int(n), true); }},
      {"--drop-after", [&](const char* v) { long long n; return number(v, n) && (f.dropAfterBytes = n, true); }},
      {"--corrupt-rate", [&](const char* v) { f.corruptRate = std::atof(v); return f.corruptRate >= 0 && f.corruptRate <= 1; }},
      {"--seed", [&](const char* v) { long long n; return number(v, n) && (f.seed = std::uint32_t(n), true); }},
      {"--corrupt-packet", [&](const char* v) {
         // "3" damages packet 3 on its first transmission only, since times starts at 1; "3:2"
         // damages its first two.
         long long k = 0, times = 1;
         return pair(v, k, times, false) && (f.corruptPacket = int(k), f.corruptTimes = int(times), true);
       }},
      {"--repeat-packet", [&](const char* v) { long long n; return number(v, n) && (f.repeatPacket = int(n), true); }},
      {"--skip-packet", [&](const char* v) { long long n; return number(v, n) && (f.skipPacket = int(n), true); }},
      {"--stall-after", [&](const char* v) {
         // Both parts are required: "500:2000" means a pause of 2000 ms after 500 bytes.
         long long bytes = 0, ms = 0;
         return pair(v, bytes, ms, true) && (f.stallAfterBytes = bytes, f.stallMs = int(ms), true);
       }},
      {"--claim-size", [&](const char* v) { long long n; return number(v, n) && (f.claimSize = n, true); }},
      {"--short-file", [&](const char* v) {
         // "2:100" sends file 2 with 100 bytes fewer than it has.
         long long k = 0, by = 0;
         return pair(v, k, by, true) && (f.shortFile = int(k), f.shortBy = by, true);
       }},
  };
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    // The flags come before the table lookup because the table's options consume the argument
    // after them.
    if (option == "--exit-on-hangup") {
      options.exitOnHangUp = true;
      continue;
    }
    if (option == "--demo") {
      options.demo = true;
      continue;
    }
    if (option == "--endless-data") {
      f.endlessData = true;
      continue;
    }
    const auto found = withValue.find(option);
    // The order of the tests matters: the setter is called only for a known option that has an
    // argument after it. `++i` steps over that argument, so a value is never read as an option,
    // even one that starts with "--". A repeated option overwrites the earlier value.
    if (found == withValue.end() || i + 1 >= argc || !found->second(argv[++i])) {
      std::fprintf(stderr, "servicesim: virheellinen valitsin %s\n%s", option.c_str(), kUsage);
      return false;
    }
  }
  // Checked after the loop so that the order of the two options makes no difference. The link
  // points to a device path, which a TCP port does not have.
  if (!options.link.empty() && !options.listen.empty()) {
    std::fputs("servicesim: --link ja --listen eivät käy yhdessä\n", stderr);
    return false;
  }
  return true;
}

}  // namespace simulator
