#include "orviko/dialogs/saveseriesdialog.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "orviko/model/catalogue.h"
#include "orviko/model/filenames.h"
#include "orviko/model/fileops.h"
#include "orviko/model/profilefile.h"
#include "orviko/model/seriesentry.h"
#include "orviko/model/textnumbers.h"
#include "orviko/widgets/messagewindow.h"
#include "platform/core/paths.h"
#include "platform/gui/winhelp.h"

namespace {

using platform::ControlKind;
using platform::CtlStyle;
using platform::DlgStyle;

// Controls of dialog 3.
constexpr int kSaveSettings = 531;
constexpr int kNewSeries = 532;
constexpr int kDescription = 533;
constexpr int kCopyImages = 534;
constexpr int kShareImages = 535;
constexpr int kImagesLabel = 536;

constexpr int kHelpContext = 130;

constexpr platform::ControlTemplate kControls[] = {
    {101, ControlKind::GroupBox, "Talletustapa:", 3, 2, 165, 68},
    {kSaveSettings, ControlKind::RadioButton, "Ta&lleta asetukset", 11, 13, 77, 10, CtlStyle::GroupStart},
    {kNewSeries, ControlKind::RadioButton, "L&uo uusi kuvasarja", 11, 24, 75, 10},
    {-1, ControlKind::StaticText, "Ku&vaus:", 20, 36, 29, 8},
    {kDescription, ControlKind::Edit, "", 49, 35, 115, 12},
    {kImagesLabel, ControlKind::StaticText, "Kuvat:", 20, 49, 24, 8},
    // The share and copy choices are a pair of their own.
    {kShareImages, ControlKind::RadioButton, "&Jaa alkuperäisen sarjan kanssa", 45, 48, 121, 10, CtlStyle::GroupStart},
    {kCopyImages, ControlKind::RadioButton, "K&opioi kuvat uuteen hakemistoon", 45, 58, 121, 10},
    {109, ControlKind::HorizontalLine, "", -1, 73, 174, 1},
    {commandnumber::kSave, ControlKind::PushButton, "&Talleta", 5, 77, 44, 14, CtlStyle::DefaultButton},
    {commandnumber::kCancel, ControlKind::PushButton, "&Peruuta", 58, 77, 44, 14},
    {commandnumber::kHelp, ControlKind::PushButton, "&Apua", 122, 77, 44, 14},
};

constexpr platform::DialogTemplate kTemplate{
    "Talleta kuvasarja", 17, 20, 170, 94,
    DlgStyle::Popup | DlgStyle::Caption | DlgStyle::ModalFrame | DlgStyle::SystemMenu, kControls};

// The new directory is made here, one level below the images' base, and only a directory
// made now receives the copies: nothing is written into something that stood there before.
bool makeOwnDirectory(const ResString& directory) {
  const std::filesystem::path path(directory.Text());
  const std::string parent = platform::ResolveCaseInsensitive(path.parent_path().string());
  return mkdir((std::filesystem::path(parent) / path.filename()).c_str(), 0777) == 0;
}

// The text file beside an image: its name with the extension TXT.
std::string textFileName(const std::string& image) {
  const std::string extension = FileExtension(image);
  const std::string stem = extension.empty() ? image + "." : image.substr(0, image.size() - extension.size());
  return stem + ResString(textnumber::kTextExtension).Text();
}

// The dialog's help is shown for the main window, the owner of the owners.
QWidget* mainWindowOf(QWidget* widget) {
  while (widget && widget->parentWidget()) widget = widget->parentWidget();
  return widget;
}

}  // namespace

SaveSeriesDialog::SaveSeriesDialog(QWidget* parent, SeriesEntry& workingCopy)
    : bordlg_ZEF(parent, kTemplate), entry_(workingCopy) {}

bool SaveSeriesDialog::chosenImages() const { return entry_.showMode == ShowMode::Chosen; }

// A series shown with images chosen one by one can only be saved as a new series with copies
// of those images.
void SaveSeriesDialog::setupWindow() {
  const bool chosen = chosenImages();
  LimitDlgItemText(kDescription, static_cast<int>(ProfileFile::kMaxValueLength));
  SetDlgItemText(kDescription, entry_.description.Text());
  CheckRadioButton(kSaveSettings, kNewSeries, chosen ? kNewSeries : kSaveSettings);
  CheckRadioButton(kCopyImages, kShareImages, chosen ? kCopyImages : kShareImages);
  EnableDlgItem(kSaveSettings, !chosen);
  EnableDlgItem(kDescription, chosen);
  EnableControlRange(this, kCopyImages, kImagesLabel, false);
}

void SaveSeriesDialog::applySaveWay() {
  const bool newSeries = IsDlgButtonChecked(kNewSeries);
  if (!newSeries) {
    CheckRadioButton(kCopyImages, kShareImages, kShareImages);
    SetDlgItemText(kDescription, entry_.description.Text());
  }
  EnableDlgItem(kDescription, newSeries);
  EnableControlRange(this, kCopyImages, kImagesLabel, newSeries && !chosenImages());
}

void SaveSeriesDialog::handleCommand(int id, int notify) {
  // A save runs to its end; meanwhile nothing reacts and the dialog does not close.
  if (busy_) return;
  switch (id) {
    case kSaveSettings:
    case kNewSeries:
      applySaveWay();
      break;
    case commandnumber::kSave:
      save();
      endDialog(commandnumber::kSave);
      break;
    case commandnumber::kHelp:
      WinHelp(mainWindowOf(this), ResString(textnumber::kHelpFile).Text(), HELP_CONTEXT, kHelpContext);
      break;
    default:
      bordlg_ZEF::handleCommand(id, notify);
      break;
  }
}

// The catalogue changes once, after the copies: a failed or killed copy leaves a partial
// directory that no series names (the next new series takes another name), never a series
// that is half in the catalogue.
void SaveSeriesDialog::save() {
  busy_ = true;
  setEnabled(false);
  {
    CatalogueLock lock;
    if (IsDlgButtonChecked(kNewSeries)) {
      addOwnSeries(IsDlgButtonChecked(kCopyImages));
    } else {
      entry_.Save();
    }
    // The file list is read afresh, from the new directory when the images were copied.
    entry_ = SeriesEntry(entry_.identifier.Text());
  }
  setEnabled(true);
  busy_ = false;
}

void SaveSeriesDialog::addOwnSeries(bool copyImages) {
  const OwnSeriesName name = NextOwnSeries(copyImages);
  entry_.identifier.Assign(name.id.c_str());
  entry_.description.Assign(GetDlgItemText(kDescription).c_str());
  if (copyImages) copyShownImages();
  AddOwnSeries(entry_, name.number, copyImages);
}

void SaveSeriesDialog::copyShownImages() {
  MessageWindow wait(this, ResString(textnumber::kWaitText).Text(), false, nullptr);
  wait.SetText(ResString(textnumber::kCopyingFiles).Text());
  wait.show();

  const ResString directory = StoreImageDir(entry_.identifier.Text());
  FrameList& frames = entry_.frames;
  if (makeOwnDirectory(directory)) {
    for (int i = 0; i < frames.count; ++i) {
      const FrameEntry& frame = *frames.frames[i];
      if (!frame.selected) continue;
      CopyFileKeepTime(frame.fileName.Text(), frames.imageDirectory.Text(), directory.Text());
      // Most images have no text beside them; a missing one copies nothing.
      CopyFileKeepTime(textFileName(frame.fileName.Text()), frames.imageDirectory.Text(), directory.Text());
    }
  }
  frames.imageDirectory = directory;
}
