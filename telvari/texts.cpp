/*
 * Keeps the program's messages, labels and printf formats in one constant table and hands them out
 * by id. Text uses the id's number as an index, so table and enum have to run in the same order;
 * two compile-time checks hold them together. FormatText fetches its format through Text and
 * builds a string from it and the caller's arguments. Nothing is changed or remembered between
 * calls.
 */
#include "telvari/texts.h"

#include <cstdarg>
#include <cstdio>
#include <iterator>

namespace telvari {

namespace {

// A lookup goes by position and never reads the id, which serves the compile-time order check.
struct TextEntry {
  TextId id;
  // A string literal, so it lives as long as the program and is never freed. In a format a literal
  // percent sign is doubled, as in ProgressPercentFormat; ProgressStart, "0%", is plain and
  // belongs with Text, not FormatText.
  const char* text;
};

// In the order of TextId; checked below.
constexpr TextEntry kTexts[] = {
    {TextId::CaptionTerminal, "Telvari - Pääte"},
    {TextId::CaptionTransfer, "Telvari - Tiedonsiirto"},
    {TextId::CaptionMacro, "Telvari - Makro"},
    {TextId::ProgramName, "Telvari"},
    {TextId::HistoryListName, "Telvari Macro history"},
    {TextId::Version, "1.0.951203"},
    {TextId::HelpFile, "ORVIKO.HLP"},

    {TextId::MenuSettings, "A&setukset"},
    {TextId::MenuCommunications, "&Tietoliikenne..."},
    {TextId::MenuExit, "&Poistu"},
    {TextId::MenuActions, "&Toiminnot"},
    {TextId::MenuRunMacro, "&Käynnistä makro ..."},
    {TextId::MenuStopMacro, "&Pysäytä makro"},
    {TextId::MenuAbortTransfer, "Keskeytä &siirto"},
    {TextId::MenuHelp, "&Apua"},
    {TextId::MenuAbout, "&Tietoja..."},

    {TextId::PortOpenFailed, "COM-port open failed: \"%s\": %s"},
    {TextId::SetCommStateFailed, "SetCommState failed"},
    {TextId::PortSetupFailed, "COM-portin alustus ei onnistu"},
    {TextId::CommErrorBadDevice, "Bad device"},
    {TextId::CommErrorAlreadyOpen, "Device is already open"},
    {TextId::CommErrorNotOpen, "Device not open"},
    {TextId::CommErrorOutOfMemory, "Out of memory"},
    {TextId::CommErrorBadParameters, "Bad port parameters"},
    {TextId::CommErrorPortInUse, "Port in use"},
    {TextId::CommErrorBadByteSize, "Bad byte size"},
    {TextId::CommErrorBadSpeed, "Bad speed"},
    {TextId::CommErrorNoAccess, "Access denied"},
    {TextId::CommErrorNoConnection, "Connection failed"},
    {TextId::CommErrorUnknown, "Error Unknown"},
    {TextId::AdviceNoAccess,
     "Laitteen %s avaaminen ei ole sallittu: sarjalaitteet ovat ryhmän dialout jäsenten käytössä, "
     "eikä käyttäjäsi kuulu siihen. Liity ryhmään (sudo adduser $USER dialout) ja kirjaudu "
     "uudelleen sisään. Jos modeemi on toisessa "
     "portissa, valitse se Kivarossa (Tiedonsiirtoasetukset); jos modeemia ei ole, valitse siellä "
     "kuvien hauksi Verkosta."},
    {TextId::AdviceNoDevice,
     "Laitetta %s ei ole tässä koneessa. Valitse modeemin portti Kivarossa (Tiedonsiirtoasetukset): "
     "USB-modeemi on tavallisesti /dev/ttyUSB0 tai /dev/ttyACM0, modeemiemulaattori verkkolinja "
     "tcp:palvelin:portti. Jos modeemia ei ole, valitse siellä kuvien hauksi Verkosta."},
    {TextId::AdviceNotASerialDevice,
     "Laite %s ei ole sarjaportti. Valitse modeemin portti Kivarossa (Tiedonsiirtoasetukset)."},
    {TextId::AdviceUnknownPortName,
     "Porttia \"%s\" ei tunneta: portti on COM1-COM4, laitteen polku kuten /dev/ttyUSB0, tai "
     "verkkolinja tcp:palvelin:portti tai telnet:palvelin:portti. Aseta se Kivarossa "
     "(Tiedonsiirtoasetukset)."},
    {TextId::AdviceUnknownHost,
     "Palvelinta %s ei löydy: nimeä ei tunneta, tai verkkoyhteyttä ei ole. Tarkista verkkolinjan "
     "osoite Kivarossa (Tiedonsiirtoasetukset)."},
    {TextId::AdviceNoConnection,
     "Palvelin %s ei ottanut yhteyttä vastaan portissa %s. Tarkista osoite ja portti Kivarossa "
     "(Tiedonsiirtoasetukset), ja että palvelu tai modeemiemulaattori on käynnissä."},
    {TextId::AdviceInUse,
     "Laite %s on jo toisen ohjelman käytössä (esimerkiksi toisen Telvarin). Sulje se ohjelma, tai "
     "valitse toinen portti Kivarossa (Tiedonsiirtoasetukset)."},
    {TextId::AdviceSettingsRefused,
     "Laite %s ei hyväksynyt asetuksia (nopeus, databitit, pariteetti). Valitse toinen nopeus "
     "Kivarossa (Tiedonsiirtoasetukset) tai tässä valikosta Asetukset - Tietoliikenne..."},
    {TextId::AdviceCheckPort, "Tarkista laitteen %s asetukset Kivarossa (Tiedonsiirtoasetukset)."},

    {TextId::ButtonOk, "&OK"},
    {TextId::ButtonOkLower, "&Ok"},
    {TextId::ButtonCancel, "&Peruuta"},
    {TextId::CommDialogCaption, "Tietoliikenneasetukset"},
    {TextId::CommPortLabel, "Po&rtti:"},
    {TextId::CommSpeedLabel, "&Nopeus:"},
    {TextId::CommDataBitsGroup, "Databitit"},
    {TextId::CommDataBits6, "&6"},
    {TextId::CommDataBits7, "&7"},
    {TextId::CommDataBits8, "&8"},
    {TextId::CommStopBitsGroup, "Stop-bitit"},
    {TextId::CommStopBits1, "&1"},
    {TextId::CommStopBits15, "1.&5"},
    {TextId::CommStopBits2, "&2"},
    {TextId::CommParityGroup, "Pariteetti"},
    {TextId::CommParityNone, "&Ei"},
    {TextId::CommParityOdd, "P&ariton"},
    {TextId::CommParityEven, "Par&illinen"},
    {TextId::CommParityMark, "&Merkki"},
    {TextId::CommParitySpace, "&Tyhjä"},
    {TextId::AboutCaption, "Telvari  ... Tietoja"},
    {TextId::AboutDescription, "Pilvikon tietoliikenneohjelma"},
    {TextId::RunDialogCaption, "Käynnistä Makro"},
    {TextId::MacroDialogCaption, "Telvari Makro"},
    {TextId::MacroFilePattern, "*.TMK"},

    {TextId::LogLineFormat, "< %s >"},
    {TextId::CountFormat, "%ld/%ld"},
    {TextId::ProgressStart, "0%"},
    {TextId::ProgressPercentFormat, "%3d%%"},

    {TextId::MacroInvalidCommand, "Makrovirhe: Virheellinen komento"},
    {TextId::MacroInvalidParameter, "Makrovirhe: Virheellinen komento-ID"},
    {TextId::MacroUninitialisedVariable, "Makrovirhe: Alustamaton muuttuja"},
    {TextId::MacroVariablesFull, "Makrovirhe: Muutujamuisti lopussa!"},
    {TextId::MacroNoValue, "Sisäinen virhe: Ei arvoa"},
    {TextId::MacroLineTooLong, "Makrovirhe: Liian pitkä rivi"},
    {TextId::MacroTooManyParameters, "Makrovirhe: Liikaa parametreja"},
    {TextId::MacroCallsTooDeep, "CALL: Liian monta sisäkkäistä kutsua"},
    {TextId::SetParameterCount, "SET: väärä parametrien lukumäärä"},
    {TextId::SetEqualsMissing, "SET: '=' puuttuu"},
    {TextId::SetOperatorMissing, "SET: '+' tai '-' puuttuu"},
    {TextId::SetMinusOnString, "SET: operaatio '-' ei ole määritelty merkkijonolle"},
    {TextId::GetIniParameterCount, "GETINI: Väärä parametrien lukumäärä"},
    {TextId::GetIniParameterType, "GETINI: Väärä parametrin tyyppi"},
    {TextId::WaitParameterCount, "WAIT: Väärä parametrien lukumäärä"},
    {TextId::WaitForParameterCount, "WAITFOR: Väärä parametrien lukumäärä"},
    {TextId::JumpParameterCount, "GOTO/CALL: Väärä parametrien lukumäärä"},
    {TextId::JumpLabelNotFound, "GOTO/CALL: Hyppyosoitetta ei löydy"},
    {TextId::ReturnParameterCount, "RETURN: Väärä parametrien lukumäärä"},
    {TextId::ReturnAtTopLevel, "RETURN: Ei voida palata pääohjelmatasolta!"},
    {TextId::PromptParameterCount, "PROMPT: Väärä parametrien lukumäärä"},
    {TextId::TMessageParameterCount, "TMESSAGE: Väärä parametrien lukumäärä"},
    {TextId::MacroStopped, "Makro pysäytetty!..."},
    {TextId::StartMacroMissing, "Aloitusmakroa %s ei löydy"},

    {TextId::TransferStarted, "Tiedonsiirto aloitettu..."},
    {TextId::TransferDuration, "Tiedonsiirto kesti %d min. %d s."},
    {TextId::TimeoutRetry, "Timeout ... Uudelleenlähetyspyyntö"},
    {TextId::TimeoutGiveUp, "Timeout ... Yhteys katkaistaan"},
    {TextId::LineBroken, "Linja poikki??"},
    {TextId::BadDataCharacter, "--CRC bad data fail"},
    {TextId::ChecksumRetry, "Paketin tarkistussummavirhe ... Uudelleenlähetyspyyntö"},
    {TextId::ChecksumGiveUp, "Paketin tarkistussummavirhe ... Yhteys katkaistaan"},
    {TextId::DuplicatePacket, "Paketti saatu kahteen kertaan"},
    {TextId::BadSequenceNumber, "Virheellinen paketin numero"},
    {TextId::BadPacketType, "Virheellinen paketin tyyppi"},
    {TextId::ExpectedReceivedType, "odotettiin %c, saatiin  %c"},
    {TextId::SynchronisationError, "Synkronointivirhe..."},
    {TextId::EndOfTransfer, "Lopetus..."},
    {TextId::UserStop, "Käyttäjän lopetuspyyntö!"},
    {TextId::FileHeader, "Tiedosto: %s, %lu, %s"},
    {TextId::FileSizeWrong, "Tiedoston koko virheellinen"},
    {TextId::FileComplete, "Tiedosto valmis... %ld s. %ld B/s."},
    {TextId::FileNameRejected, "Tiedoston nimi kelvoton: %s"},
    {TextId::TemporaryFileFailed, "Väliaikaistiedostoa ei voi luoda: %s"},
    {TextId::FileMoveFailed, "Tiedostoa ei voi siirtää hakemistoon: %s"},
    {TextId::FileOverLimit, "Tiedosto on suurempi kuin sallitut %lu kt ... Siirto keskeytetään"},
    {TextId::DataBeyondSize, "Tiedostossa on enemmän dataa kuin otsikko ilmoittaa ... Siirto keskeytetään"},
    {TextId::WriteFailed, "Tiedostoon %s ei voi kirjoittaa: %s ... Siirto keskeytetään"},
    {TextId::TransferTooLong, "Siirto on kestänyt yli %ld s. ... Siirto keskeytetään"},
};

// Compares each entry's id with its index. CaptionMacro is the third row, so its id has to be 2;
// swapped with CaptionTransfer, it would stand at index 1 and the result would be false. A skipped
// or repeated id fails the same way, at the first row that is out of step.
constexpr bool inTextIdOrder() {
  for (std::size_t i = 0; i < std::size(kTexts); ++i)
    if (static_cast<std::size_t>(kTexts[i].id) != i) return false;
  return true;
}
// Without this, a row in the wrong place would still compile and Text would return another id's
// message, perhaps a format whose conversions do not fit the arguments.
static_assert(inTextIdOrder(), "kTexts must list every TextId in order");
// The order check also passes for a table that merely stops early, so this one requires the last
// row to be TransferTooLong's. An id added after that one has to be named here instead, because
// the length is measured against this name alone.
static_assert(std::size(kTexts) == static_cast<std::size_t>(TextId::TransferTooLong) + 1);

}  // namespace

// There is no range check: the id has to be one that the table lists. The pointer leads to
// constant storage, so a caller may keep it but must not write through it.
const char* Text(TextId id) { return kTexts[static_cast<std::size_t>(id)].text; }

// Measures first and writes second, so the result has no fixed length limit. The arguments must
// match the conversions in number, order and type, as the format is only looked up at run time:
// FileHeader, "%s, %lu, %s", takes a C string, an unsigned long and a C string, hence the cast and
// the c_str() calls in the receiver. Changing a conversion in the table means changing its
// callers.
std::string FormatText(TextId id, ...) {
  std::va_list arguments;
  va_start(arguments, id);
  std::va_list copy;
  // vsnprintf uses up the list it is given, so the measuring pass gets a copy and the original
  // still stands at the first argument for the writing pass.
  va_copy(copy, arguments);
  // With a null buffer and size 0 nothing is written; the result is the length in bytes without
  // the closing null. "%3d%%" with 7 gives two spaces and "7%", so 4.
  const int length = std::vsnprintf(nullptr, 0, Text(id), copy);
  va_end(copy);
  // A negative length means that formatting failed; the caller then gets an empty string and the
  // second pass is skipped.
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  // The size passed includes the closing null, 5 for a text of 4 bytes. The null lands on the
  // string's own terminator; without the + 1 the last character would be lost.
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, Text(id), arguments);
  va_end(arguments);
  return text;
}

}  // namespace telvari
