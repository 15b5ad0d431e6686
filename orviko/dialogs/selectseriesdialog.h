// "Valitse kuvasarja", dialog 1: the user picks the series to show and how it is shown (which
// images, layers, window size, second and text windows, zoom, speed). It works on a working
// copy of the shown series' settings, which the caller applies only when the dialog ends with
// Ok. Deleting an own series changes ORVIKO.INI at once.
#pragma once

#include <ctime>
#include <string>

#include "orviko/widgets/bordlg.h"

class ResString;
struct SeriesEntry;

class SelectSeriesDialog : public bordlg_ZEF {
  Q_OBJECT

 public:
  // `editingAllowed` clear: "&Talleta" and "Tuhoa" never appear.
  SelectSeriesDialog(QWidget* parent, SeriesEntry& workingCopy, bool editingAllowed);

  // Runs modally; 800 (Ok) or 801 (Peruuta, or the window closed).
  int Run() { return execute(); }

 protected:
  void setupWindow() override;
  void handleCommand(int id, int notify) override;

 private:
  enum class Source { Catalogue, WorkingCopy };

  void fillSeriesList();
  void loadChosenSeries(Source source);
  void dropVanishedFiles();
  void fillImageList();
  void showSettings();
  void fillLayerList(int id, const ResString& directory, ResString& name);
  void applyEnablingRules();
  void putShowModeCount();
  void transferToWorkingCopy();
  void limitShownImages();
  void layOut();
  void saveWorkingCopy();
  void deleteSelectedSeries();

  SeriesEntry& entry_;
  bool editingAllowed_{false};
  bool settingsPanel_{false};
};

// The line of an image file in the dialog's image list: its day and time, or its name when
// the time is not a real date.
std::string ImageLineText(const char* fileName, const std::tm& imageTime);
