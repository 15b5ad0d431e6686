// The dialog "KZ - Tiedonsiirtoasetukset": serial port, modem and service account settings.
#pragma once

#include "platform/gui/templatedialog.h"

namespace kivaro {

// Control ids of DLG_KIVARO.
namespace id {
inline constexpr int kOk = 1;
inline constexpr int kUserGroup = 106;
inline constexpr int kSerialGroup = 200;
inline constexpr int kCom1 = 201;
inline constexpr int kCom4 = 204;
inline constexpr int kSpeedList = 205;
inline constexpr int kHandshakeList = 206;
inline constexpr int kNumberEdit = 207;
inline constexpr int kToneButton = 208;
inline constexpr int kPulseButton = 209;
inline constexpr int kInitEdit = 210;
inline constexpr int kPortLabel = 211;
inline constexpr int kSpeedLabel = 212;
inline constexpr int kHandshakeLabel = 213;
inline constexpr int kNumberLabel = 214;
inline constexpr int kInitLabel = 215;
inline constexpr int kInitPrefix = 216;
// The fifth port choice and its device field: a device path or a network line.
inline constexpr int kOtherPort = 217;
inline constexpr int kDeviceList = 218;
inline constexpr int kInformationServiceUser = 221;
inline constexpr int kContractCustomer = 222;
inline constexpr int kUserIdEdit = 225;
inline constexpr int kPasswordEdit = 226;
inline constexpr int kUserIdLabel = 227;
inline constexpr int kPasswordLabel = 228;
// How images are fetched: the group and its two choices.
inline constexpr int kFetchGroup = 230;
inline constexpr int kFromNetwork = 231;
inline constexpr int kByModem = 232;
inline constexpr int kTest = 500;
inline constexpr int kHelp = 998;
}  // namespace id

class KivaroDialog final : public platform::TemplateDialog {
  Q_OBJECT

 public:
  KivaroDialog();

  // Runs the dialog until OK, its one way out for the user, which saves what is on the
  // screen. A termination signal (a desktop session that ends, a kill) is no OK: the dialog
  // ends at once and writes nothing, so a half-typed value never reaches the files. Returns
  // the dialog's result, IDCANCEL after a signal.
  int run();

 protected:
  void setupWindow() override;
  void command(int id, int notify) override;

 private:
  // The command of ORVIKO.INI [Tietoliikenne] Komento, as the choice it stands for; another
  // command (a macro of the user's own) is neither, and stays until one is chosen.
  enum class FetchChoice { Other, FromNetwork, ByModem };

  void endWithoutSaving();
  void readSerialSettings();
  void choosePort(int buttonId);
  void startTest();
  void readFetchChoice();
  FetchChoice fetchChoiceOnScreen() const;
  void readAccount();
  void enableAccountFields();
  // The serial part counts for the modem only, and only once TELVARI.INI names a port.
  void enableSerialPart();
  void save();
  void saveSerialSettings();
  void saveAccount();
  void saveFetchChoice();

  bool serialSetUp_{false};
  FetchChoice savedFetchChoice_{FetchChoice::Other};
};

}  // namespace kivaro
