#include "orviko/dialogs/saveseriesdialog.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "orviko/model/catalogue.h"
#include "orviko/model/filenames.h"
#include "orviko/model/fileops.h"
#include "orviko/model/profilefile.h"
#include "orviko/model/profilenames.h"
#include "orviko/model/seriesentry.h"
#include "orviko/model/textnumbers.h"
#include "orviko/widgets/messagewindow.h"
#include "platform/core/paths.h"
#include "platform/gui/winhelp.h"

namespace pn = profilename;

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

std::string catalogueText(unsigned key) { return ProfileFile().GetText(pn::kCatalogue, key, "").Text(); }

// The images' base directory joined with `name`, as the new directory of a series.
ResString ownImageDirectory(const std::string& name) {
  return JoinPath(".", catalogueText(pn::kCatalogueImagesBase), name);
}

bool namesASeries(const std::string& id) {
  ProfileFile ini;
  if (*ini.FirstKey(SeriesSection(id)).Text() != '\0') return true;
  const int count = SeriesCount();
  for (int n = 1; n <= count; ++n)
    if (id == SeriesId(n).Text()) return true;
  return false;
}

// Anything standing under the name, a link that leads nowhere included, in any letter case.
bool pathTaken(const ResString& path) {
  std::error_code error;
  const std::string resolved = platform::ResolveCaseInsensitive(path.Text());
  return std::filesystem::exists(std::filesystem::symlink_status(resolved, error));
}

// ORVIKO.INI edited by hand may already use the next number: a series or directory that
// exists is never taken over, the numbering goes on past it.
std::string freeOwnSeriesId(const std::string& prefix, int& number, bool needsDirectory) {
  for (;; ++number) {
    const std::string id = prefix + std::to_string(number);
    if (namesASeries(id)) continue;
    if (needsDirectory && pathTaken(ownImageDirectory(id))) continue;
    return id;
  }
}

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

// No step is undone: a failed copy leaves a partial directory, and the catalogue entries
// written before it stay.
void SaveSeriesDialog::save() {
  busy_ = true;
  setEnabled(false);
  {
    CatalogueLock lock;
    if (IsDlgButtonChecked(kNewSeries)) addOwnSeries(IsDlgButtonChecked(kCopyImages));
    entry_.Save();
    // The file list is read afresh, from the new directory when the images were copied.
    entry_ = SeriesEntry(entry_.identifier.Text());
  }
  setEnabled(true);
  busy_ = false;
}

void SaveSeriesDialog::addOwnSeries(bool copyImages) {
  const ProfileFile ini;
  int number = ini.GetInt(pn::kCatalogue, pn::kCatalogueOwnCount, 0) + 1;
  const std::string id = freeOwnSeriesId(catalogueText(pn::kCatalogueOwnPrefix), number, copyImages);
  ini.PutInt(pn::kCatalogue, pn::kCatalogueOwnCount, number);
  entry_.identifier.Assign(id.c_str());
  const int position = SeriesCount() + 1;
  ini.PutInt(pn::kCatalogue, pn::kCatalogueCount, position);
  ini.PutText(pn::kCatalogue, SeriesKey(position), id.c_str());
  entry_.description.Assign(GetDlgItemText(kDescription).c_str());
  if (copyImages) copyShownImages();
}

void SaveSeriesDialog::copyShownImages() {
  MessageWindow wait(this, ResString(textnumber::kWaitText).Text(), false, nullptr);
  wait.SetText(ResString(textnumber::kCopyingFiles).Text());
  wait.show();

  const std::string id = entry_.identifier.Text();
  const ResString directory = ownImageDirectory(id);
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
  // The retention of arrived images sets no age or count limit for the copies.
  ResString section(static_cast<int>(pn::kDirectorySectionPrefix));
  section.AppendChar('.').Append(id.c_str());
  ProfileFile().PutInt(section, pn::kDirectoryKeep, 0);
}
