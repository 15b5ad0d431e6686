// "Esitysnopeus", dialog 5: the interval between the frames of the shown series, edited in
// tenths of a second on the caller's copy.
#pragma once

#include "orviko/widgets/bordlg.h"

class SpeedDialog : public bordlg_ZEF {
  Q_OBJECT

 public:
  // `interval` is in milliseconds; after Ok it holds the new interval, after Peruuta it is as
  // it was.
  SpeedDialog(QWidget* parent, int& interval);

  // Runs modally; 800 (Ok) or 801 (Peruuta, Escape or the close box).
  int Run() { return execute(); }

 protected:
  void setupWindow() override;
  void handleCommand(int id, int notify) override;

 private:
  int& interval_;
};
