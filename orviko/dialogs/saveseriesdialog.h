// "Talleta kuvasarja", dialog 3, opened by "&Talleta" of the select series dialog: stores the
// working copy of a series' settings in its own section, or as a new own series that shares
// the images of the series it comes from or has copies of the shown images in a directory of
// its own (whose images are kept without an age or count limit).
#pragma once

#include "orviko/widgets/bordlg.h"

struct SeriesEntry;

class SaveSeriesDialog : public bordlg_ZEF {
  Q_OBJECT

 public:
  SaveSeriesDialog(QWidget* parent, SeriesEntry& workingCopy);

  // Runs modally: 805 when the series was saved, 801 otherwise. After a save the working copy
  // holds the saved series as read back from ORVIKO.INI.
  int Run() { return execute(); }

  bool IsSaving() const { return busy_; }

 protected:
  void setupWindow() override;
  void handleCommand(int id, int notify) override;

 private:
  bool chosenImages() const;
  void applySaveWay();
  void save();
  void addOwnSeries(bool copyImages);
  void copyShownImages();

  SeriesEntry& entry_;
  bool busy_{false};
};
