// "Asetukset", dialog 4: the program-wide settings a user may change (the images shown per
// series, deleting old images, automatic fetching and asking which products to fetch), with a
// line of the free memory, system resources and disk space. It writes ORVIKO.INI itself:
// "&Kysy haettavat tuotteet" at once, the others when it closes. It has no cancel command.
#pragma once

#include <cstdint>

#include "orviko/model/modeflags.h"
#include "orviko/model/resstring.h"
#include "orviko/widgets/bordlg.h"
#include "platform/core/systemstatus.h"

class SettingsDialog : public bordlg_ZEF {
  Q_OBJECT

 public:
  // `flags`: Interactive enables the images group, InteractiveLocal the disk group,
  // InteractiveFetch the fetching group; a clear flag also keeps its group's settings from
  // being written.
  SettingsDialog(QWidget* parent, const ModeFlags& flags);

  // Runs modally until Ok or the close box; the result means nothing.
  int Run() { return execute(); }

 protected:
  void setupWindow() override;
  void handleCommand(int id, int notify) override;

 private:
  void applyEditRule();
  void saveOnClosing();

  ModeFlags flags_;
};

// The disk figures of the status line in kB, in 64 bits: clusters of sectors of bytes.
struct DiskSpaceKb {
  std::uint64_t free{0};
  std::uint64_t total{0};
};
DiskSpaceKb DiskSpaceInKb(const DiskFree& disk);

// The status line (text 10260): free memory in kB, free system resources in percent, and the
// free and total space of the disk.
ResString SystemStatusText(std::uint64_t freeMemoryBytes, int freeResources, const DiskFree& disk);
