// DLG_COMM "Tietoliikenneasetukset": port, speed, data bits, stop bits and parity for this run
// (nothing is written to TELVARI.INI).
#pragma once

#include "platform/gui/templatedialog.h"
#include "telvari/settings.h"

namespace telvari {

inline constexpr int kCommPortCombo = 601;
inline constexpr int kCommSpeedCombo = 602;
inline constexpr int kCommDataBits6 = 610;
inline constexpr int kCommStopBits1 = 620;
inline constexpr int kCommParityNone = 630;

class CommDialog : public platform::TemplateDialog {
  Q_OBJECT

 public:
  CommDialog(QWidget* owner, PortSettings& settings);

 protected:
  void setupWindow() override;
  void command(int id, int notify) override;

 private:
  void store();

  PortSettings& settings_;
};

}  // namespace telvari
