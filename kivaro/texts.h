// KIVARO's resource table: the texts it shows, the lists it offers, and the profile files,
// sections and keys it writes, each spelled once.
#pragma once

#include <array>

namespace kivaro::text {

inline constexpr const char* kCaption = "KZ - Tiedonsiirtoasetukset";
inline constexpr const char* kCannotStart = "Ohjelman käynnistys ei onnistu!";

inline constexpr const char* kFetchGroup = "Kuvien haku";
inline constexpr const char* kFromNetwork = "&Verkosta";
inline constexpr const char* kByModem = "&Modeemilla";
inline constexpr const char* kSerialGroup = "Sarjaportin ja modeemin asetukset";
inline constexpr const char* kPortLabel = "Portti:";
inline constexpr const char* kOtherPortButton = "&Muu:";
// What the field beside "&Muu:" takes besides the devices its list offers.
inline constexpr const char* kOtherPortHint = "tcp:palvelin:portti tai telnet:palvelin:portti";
inline constexpr const char* kOtherPortToolTip =
    "Muu sarjalaite (esim. /dev/ttyUSB0) tai verkkolinja:\n"
    "tcp:palvelin:portti (modeemiemulaattori tai TCP:llä tavoitettava palvelu)\n"
    "telnet:palvelin:portti (telnet-portin takana oleva)";
inline constexpr const char* kSpeedLabel = "&Nopeus:";
inline constexpr const char* kHandshakeLabel = "&Kättelytapa:";
inline constexpr const char* kTestButton = "T&esti";
inline constexpr const char* kNumberLabel = "&Puhelinnumero:";
inline constexpr const char* kToneButton = "&Äänitaajuus";
inline constexpr const char* kPulseButton = "P&ulssi";
inline constexpr const char* kInitLabel = "A&lustuskomento:";
inline constexpr const char* kInitPrefix = "AT";
inline constexpr const char* kUserGroup = "Käyttäjän asetukset";
inline constexpr const char* kInformationServiceUser = "&Ravio-käyttäjä";
inline constexpr const char* kContractCustomer = "&Sopimusasiakas";
inline constexpr const char* kUserIdLabel = "&Tunnus:";
inline constexpr const char* kPasswordLabel = "Salasa&na:";
inline constexpr const char* kOkButton = "&OK";
inline constexpr const char* kHelpButton = "&Apua";

// The four COM radio buttons and the Port value each stands for.
struct PortChoice {
  const char* label{""};
  const char* port{""};
};
inline constexpr std::array<PortChoice, 4> kPorts{{
    {"COM&1", "COM1"}, {"COM&2", "COM2"}, {"COM&3", "COM3"}, {"COM&4", "COM4"},
}};

// The speed list; a position plus kFirstSpeedIndex is the modem program's speed index.
inline constexpr int kFirstSpeedIndex = 4;
inline constexpr std::array<const char*, 9> kSpeeds{
    "2400", "4800", "9600", "14400", "19200", "38400", "56000", "128000", "256000",
};
inline constexpr int kDefaultSpeedIndex = 6;

// The handshake list with the flow-control flags each position stands for.
struct Handshake {
  const char* label{""};
  int outxCtsFlow{0};
  int rtsFlow{0};
  int outX{0};
  int inX{0};
};
inline constexpr std::array<Handshake, 3> kHandshakes{{
    {"Ei kättelyä", 0, 0, 0, 0},
    {"Xon / Xoff", 0, 0, 1, 1},
    {"Laitteisto", 1, 1, 0, 0},
}};

// TELVARI.INI, the modem program's settings.
inline constexpr const char* kTelvariIni = "TELVARI.INI";
inline constexpr const char* kConfigSection = "Config";
inline constexpr const char* kPortKey = "Port";
inline constexpr const char* kSpeedKey = "Speed";
inline constexpr const char* kOutxCtsFlowKey = "OutxCtsFlow";
inline constexpr const char* kRtsFlowKey = "fRtsflow";
inline constexpr const char* kInXKey = "fInx";
inline constexpr const char* kOutXKey = "fOutX";
inline constexpr const char* kAutologinSection = "Autologin";
inline constexpr const char* kNumberKey = "Number";
inline constexpr const char* kInitKey = "Init";
inline constexpr const char* kDefaultInit = "Z";
inline constexpr const char* kDialMethodKey = "DialMethod";
inline constexpr const char* kToneDialling = "DT";
inline constexpr const char* kPulseDialling = "DP";

// ORVIKO.INI, where the login macro finds the service account.
inline constexpr const char* kOrvikoIni = "ORVIKO.INI";
inline constexpr const char* kTransferSection = "Tietoliikenne";
inline constexpr const char* kUserKey = "Käyttäjä";
inline constexpr const char* kPasswordKey = "Salasana";
// The command that fetches images: the web fetcher, or the modem program with its fetch macro.
inline constexpr const char* kCommandKey = "Komento";
inline constexpr const char* kNetworkFetchProgram = "verkkohaku";
inline constexpr const char* kModemProgram = "telvari";
inline constexpr const char* kNetworkFetchCommand = kNetworkFetchProgram;
inline constexpr const char* kModemFetchCommand = "telvari -mhaku.tmk";

inline constexpr const char* kTestCommand = "telvari.exe -mtest.tmk";
inline constexpr const char* kHelpFile = "ORVIKO.HLP";
inline constexpr unsigned long kHelpContext = 200;

}  // namespace kivaro::text
