// "Pilvikko - Hae kuvat", dialog 6: before a fetch the user chooses which of the service's
// products to fetch, and whether to fetch the update packages on offer. The letters of the
// chosen ones are appended to the fetch's letter list.
#pragma once

#include "orviko/widgets/bordlg.h"

class ResString;

class FetchDialog : public bordlg_ZEF {
  Q_OBJECT

 public:
  FetchDialog(QWidget* parent, ResString& letters);

  // Runs modally; 800 (Ok) or 801 (Peruuta: the fetch is cancelled).
  int Run() { return execute(); }

 protected:
  void setupWindow() override;
  void handleCommand(int id, int notify) override;

 private:
  void accept();

  ResString& letters_;
};
