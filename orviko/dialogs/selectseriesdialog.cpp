/*
 * Lets the user pick a series and its display settings, with the controls and the caller's working
 * copy, entry_, as two states kept in step by hand. Loading goes one way: fillSeriesList selects a
 * line, and loadChosenSeries settles entry_ and then fills the controls from it. The way back is
 * transferToWorkingCopy, which runs just before Ok ends the dialog or the save dialog opens; until
 * then edits live in the controls alone. List lines stand for positions: line i of the series list
 * is catalogue position i + 1, and line i of the image list is frame i.
 */
#include "orviko/dialogs/selectseriesdialog.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include "orviko/dialogs/saveseriesdialog.h"
#include "orviko/model/catalogue.h"
#include "orviko/model/filenames.h"
#include "orviko/model/imagelist.h"
#include "orviko/model/messagesallowed.h"
#include "orviko/model/profilefile.h"
#include "orviko/model/profilenames.h"
#include "orviko/model/report.h"
#include "orviko/model/seriesentry.h"
#include "orviko/model/textnumbers.h"
#include "orviko/widgets/drawframe.h"
#include "orviko/widgets/messagedialog.h"
#include "platform/core/paths.h"
#include "platform/gui/winhelp.h"

namespace {

using platform::ControlKind;
using platform::CtlStyle;
using platform::DlgStyle;

// Controls of dialog 1.
constexpr int kSeriesGroup = 527;
constexpr int kSeriesList = 501;
constexpr int kNewest = 502;
constexpr int kAll = 503;
constexpr int kChosen = 504;
constexpr int kCount = 505;
constexpr int kImageList = 506;
constexpr int kSettingsButton = 806;
constexpr int kSaveButton = commandnumber::kSave;
constexpr int kDeleteButton = 807;
// The right and bottom edges of this line give layOut the client size of the compact dialog.
constexpr int kCompactEdge = 528;
constexpr int kBackgroundList = 511;
constexpr int kForegroundList = 512;
constexpr int kZoomOn = 513;
// applyEnablingRules switches kZoomX through kZoom8 as one range, so these five numbers must stay
// next to each other.
constexpr int kZoomX = 514;
constexpr int kZoomY = 515;
constexpr int kZoom2 = 516;
constexpr int kZoom4 = 517;
constexpr int kZoom8 = 518;
constexpr int kSize1 = 519;
constexpr int kSize2 = 520;
constexpr int kTwoWindows = 521;
constexpr int kTextWindow = 522;
constexpr int kInterval = 523;
constexpr int kAutoStart = 524;
constexpr int kAnimationGroup = 529;
// The settings panel: every control from the background list to the auto-start box.
constexpr int kPanelFirst = kBackgroundList;
// layOut shows and hides this range of numbers one by one. The panel's labels and group boxes lie
// outside the range and are never hidden; the compact window simply ends to the left of them.
constexpr int kPanelLast = kAutoStart;

// Texts and help.
constexpr int kHelpCompact = 120;
constexpr int kHelpFull = 125;

// The program never shows more images of a series at a time.
constexpr int kMaxShownImages = 100;
// Years since 1900 below which an image time is not a real date.
constexpr int kFirstRealYear = 76;

// GroupStart separates three radio choices: show mode, window size and zoom factor. Labels that no
// code looks up share the number -1. The series list has no sorting style, and its lines must keep
// the catalogue's order because positions are computed from them.
constexpr platform::ControlTemplate kControls[] = {
    {kSeriesGroup, ControlKind::GroupBox, "Kuvasa&rjat:", 3, 2, 110, 64},
    {kSeriesList, ControlKind::ListBox, "", 6, 14, 104, 49, CtlStyle::Notify},
    {102, ControlKind::GroupBox, "Näytä:", 3, 68, 110, 102},
    {kNewest, ControlKind::RadioButton, "&Viimeiset", 6, 80, 42, 10, CtlStyle::GroupStart},
    {kAll, ControlKind::RadioButton, "Ka&ikki kuvat", 6, 90, 60, 10},
    {kChosen, ControlKind::RadioButton, "Va&litut", 6, 100, 34, 10},
    {kCount, ControlKind::Edit, "", 50, 79, 16, 11},
    {-1, ControlKind::StaticText, "kuvaa", 69, 81, 30, 8},
    {-1, ControlKind::StaticText, "kuvat:", 16, 109, 26, 8},
    {kImageList, ControlKind::ListBox, "", 44, 103, 66, 64, CtlStyle::Notify | CtlStyle::MultipleSel},
    {103, ControlKind::VerticalLine, "", 114, -1, 2, 172},
    {commandnumber::kOk, ControlKind::PushButton, "&Ok", 116, 12, 44, 14, CtlStyle::DefaultButton},
    {commandnumber::kCancel, ControlKind::PushButton, "&Peruuta", 116, 33, 44, 14},
    {kSettingsButton, ControlKind::PushButton, "A&setukset", 116, 54, 44, 14},
    {kSaveButton, ControlKind::PushButton, "&Talleta", 116, 75, 45, 15},
    {kDeleteButton, ControlKind::PushButton, "Tuhoa", 116, 96, 45, 15},
    {commandnumber::kHelp, ControlKind::PushButton, "&Apua", 116, 149, 44, 14},
    {kCompactEdge, ControlKind::VerticalLine, "", 162, -1, 1, 174},
    {104, ControlKind::GroupBox, "Kuva:", 164, 2, 81, 56},
    {-1, ControlKind::StaticText, "Ta&ustakuva:", 166, 12, 60, 8},
    {kBackgroundList, ControlKind::ComboBox, "", 168, 22, 73, 58, CtlStyle::DropDownList},
    {-1, ControlKind::StaticText, "E&dustakuva:", 166, 34, 60, 8},
    {kForegroundList, ControlKind::ComboBox, "", 168, 44, 73, 58, CtlStyle::DropDownList},
    {105, ControlKind::GroupBox, "Esitysikkuna:", 164, 62, 81, 73},
    {-1, ControlKind::StaticText, "&Koko:", 168, 73, 24, 8},
    {kSize1, ControlKind::RadioButton, "1x", 195, 72, 19, 10, CtlStyle::GroupStart},
    {kSize2, ControlKind::RadioButton, "2x", 217, 72, 20, 10},
    {kTwoWindows, ControlKind::CheckBox, "Kaksi ikku&naa", 168, 82, 58, 10},
    {kTextWindow, ControlKind::CheckBox, "T&eksti-ikkuna", 168, 92, 58, 10},
    {kZoomOn, ControlKind::CheckBox, "&Zoomaus:", 168, 102, 50, 10},
    {-1, ControlKind::StaticText, "X:", 176, 114, 9, 8},
    {kZoomX, ControlKind::Edit, "", 186, 112, 16, 11},
    {-1, ControlKind::StaticText, "Y:", 211, 114, 9, 8},
    {kZoomY, ControlKind::Edit, "", 221, 112, 16, 11},
    {kZoom2, ControlKind::RadioButton, "2x", 176, 124, 17, 10, CtlStyle::GroupStart},
    {kZoom4, ControlKind::RadioButton, "4x", 199, 124, 17, 10},
    {kZoom8, ControlKind::RadioButton, "8x", 222, 124, 17, 10},
    {kAnimationGroup, ControlKind::GroupBox, "Animaatio:", 164, 136, 81, 34},
    {-1, ControlKind::StaticText, "Vai&htoväli:", 166, 148, 36, 8},
    {kInterval, ControlKind::Edit, "", 203, 147, 12, 11, CtlStyle::Right},
    {-1, ControlKind::StaticText, "1/10s", 218, 148, 24, 8},
    {kAutoStart, ControlKind::CheckBox, "Kä&ynnistä animaatio", 166, 159, 78, 10},
};

constexpr platform::DialogTemplate kTemplate{
    "Valitse kuvasarja", 12, 20, 246, 171,
    DlgStyle::Popup | DlgStyle::Caption | DlgStyle::ModalFrame | DlgStyle::SystemMenu, kControls};

// Takes file `index` out of the list; the later files move up one place.
void removeFrame(FrameList& frames, int index) {
  // `index` must lie within 0 to count - 1. With 4 files and index 1, files 2 and 3 move to places
  // 1 and 2, place 3 is cleared and the count becomes 3. For the last file the loop does nothing
  // and the reset alone removes it.
  for (int i = index; i + 1 < frames.count; ++i) frames.frames[i] = std::move(frames.frames[i + 1]);
  frames.frames[frames.count - 1].reset();
  --frames.count;
}

// The error code overload makes a path that cannot be examined count as missing instead of
// throwing. A directory of that name does not count as a file either.
bool fileExists(const ResString& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(platform::ResolveCaseInsensitive(path.Text()), error);
}

// The lowest limit of images shown at a time: [Asetukset] Kuvamäärä, where 0 (no limit set),
// values beyond the program's own limit and damaged values mean the program's limit.
int shownImageLimit() {
  const int limit = ProfileFile().GetInt(profilename::kSettings, profilename::kImageLimit, 0);
  return limit <= 0 || limit > kMaxShownImages ? kMaxShownImages : limit;
}

}  // namespace

std::string ImageLineText(const char* fileName, const std::tm& imageTime) {
  if (imageTime.tm_year < kFirstRealYear) return fileName;
  // tm_year counts from 1900, and the line shows two digits: 98 stays 98, 124 becomes 24.
  const int year = imageTime.tm_year >= 100 ? imageTime.tm_year - 100 : imageTime.tm_year;
  char line[64];
  // tm_mon starts at 0, hence the + 1. An image of 5 March 2024 at 7:30 gives "05.03.-24  07:30".
  std::snprintf(line, sizeof line, "%02d.%02d.-%02d  %02d:%02d", imageTime.tm_mday, imageTime.tm_mon + 1,
                year, imageTime.tm_hour, imageTime.tm_min);
  return line;
}

// The dialog holds a reference, so the caller's object must outlive it. Choosing another series
// overwrites that object at once, even if the user cancels afterwards.
SelectSeriesDialog::SelectSeriesDialog(QWidget* parent, SeriesEntry& workingCopy, bool editingAllowed)
    : bordlg_ZEF(parent, kTemplate), entry_(workingCopy), editingAllowed_(editingAllowed) {}

// The hidden settings controls are filled here too, so opening the panel later needs only a new
// layout and no reload.
void SelectSeriesDialog::setupWindow() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  fillSeriesList();
  settingsPanel_ = false;
  layOut();
  QApplication::restoreOverrideCursor();
}

// Also run after a save or a deletion. The working copy is found again by its description; if
// several series share it, the last one wins because the loop does not stop at a match.
void SelectSeriesDialog::fillSeriesList() {
  const int count = SeriesCount();
  ListResetContent(kSeriesList);
  int match = 0;
  for (int i = 1; i <= count; ++i) {
    const ResString description = SeriesDescription(i);
    ListAddString(kSeriesList, description.Text());
    if (std::string_view(description.Text()) == entry_.description.Text()) match = i;
  }
  ListSetCurSel(kSeriesList, match > 0 ? match - 1 : 0);
  loadChosenSeries(match > 0 ? Source::WorkingCopy : Source::Catalogue);
}

// The order matters: entry_ must be settled before anything is shown, and showSettings must set
// the buttons before applyEnablingRules reads them.
void SelectSeriesDialog::loadChosenSeries(Source source) {
  if (source == Source::Catalogue) {
    // No line selected (an empty catalogue) reads position 0: no series, default settings.
    const int position = std::max(ListGetCurSel(kSeriesList), -1) + 1;
    // This replaces the whole entry with its file list, so changes made to the series shown before
    // are gone.
    entry_ = SeriesEntry(SeriesId(position).Text());
  } else {
    // The working copy's file list was read earlier, and files may have been deleted since. New
    // files are not added here.
    dropVanishedFiles();
  }
  fillImageList();
  showSettings();
  applyEnablingRules();
  fillLayerList(kBackgroundList, entry_.frames.backgroundDirectory, entry_.frames.backgroundLayer);
  fillLayerList(kForegroundList, entry_.frames.foregroundDirectory, entry_.frames.foregroundLayer);
  SetDlgItemFocus(kSeriesList);
  ShowDlgItem(kDeleteButton, editingAllowed_ && IsOwnSeries(entry_.identifier.Text()));
}

// Runs from the end so that a removal moves only files already checked. If file 3 of 0 to 4 has
// gone, file 4 takes its place and the loop goes on with 2.
void SelectSeriesDialog::dropVanishedFiles() {
  FrameList& frames = entry_.frames;
  for (int i = frames.count - 1; i >= 0; --i) {
    if (!fileExists(JoinPath(frames.imageDirectory.Text(), frames.frames[i]->fileName.Text())))
      removeFrame(frames, i);
  }
}

void SelectSeriesDialog::fillImageList() {
  const FrameList& frames = entry_.frames;
  ListResetContent(kImageList);
  // Going backwards and inserting at the top leaves line i showing frame i, with the newest image
  // last. transferToWorkingCopy relies on this match when it reads the selection.
  for (int i = frames.count - 1; i >= 0; --i)
    ListInsertString(kImageList, 0, ImageLineText(frames.frames[i]->fileName.Text(), frames.frames[i]->imageTime));
  // In the other show modes the list shows no selection, although the frames themselves may be
  // marked as selected.
  if (entry_.showMode == ShowMode::Chosen) {
    for (int i = 0; i < frames.count; ++i)
      if (frames.frames[i]->selected) ListSetSel(kImageList, true, i);
  }
  // The newest image is in view.
  ListSetCaretIndex(kImageList, frames.count - 1);
}

// Each button is set or cleared on its own, since a reload must also clear what the previous
// series had checked.
void SelectSeriesDialog::showSettings() {
  CheckDlgButton(kChosen, entry_.showMode == ShowMode::Chosen);
  CheckDlgButton(kAll, entry_.showMode == ShowMode::All);
  CheckDlgButton(kNewest, entry_.showMode == ShowMode::Newest);
  CheckDlgButton(kSize1, entry_.size == 1);
  CheckDlgButton(kSize2, entry_.size == 2);
  CheckDlgButton(kTwoWindows, entry_.twoWindows != 0);
  CheckDlgButton(kTextWindow, entry_.textWindow != 0);
  // A zoom of 1 means no zoom. The three factor buttons are then all clear, and applyEnablingRules
  // picks one when the user turns zooming on.
  CheckDlgButton(kZoomOn, entry_.zoom != 1);
  CheckDlgButton(kZoom2, entry_.zoom == 2);
  CheckDlgButton(kZoom4, entry_.zoom == 4);
  CheckDlgButton(kZoom8, entry_.zoom == 8);
  SetDlgItemInt(kZoomX, entry_.zoomX);
  SetDlgItemInt(kZoomY, entry_.zoomY);
  // The division drops any part below a whole tenth, and the next transfer stores the rounded
  // value.
  SetDlgItemInt(kInterval, entry_.interval / kIntervalTenth);
  CheckDlgButton(kAutoStart, entry_.autoStart != 0);
  SetDlgItemInt(kCount, entry_.newestCount);
}

// The list holds "<ei kuvaa>" and the files of the layer directory; the stored name selects
// the first entry after the first that begins with it (then the first entry), as a combo box
// search does. A name that matches nothing leaves the list without a selection.
void SelectSeriesDialog::fillLayerList(int id, const ResString& directory, ResString& name) {
  const ResString noPicture(textnumber::kNoPicture);
  // The placeholder text goes into the working copy itself, so that the search below finds its
  // line. transferToWorkingCopy turns it back into an empty name.
  if (*name.Text() == '\0') name.Assign(noPicture);
  ComboResetContent(id);
  ComboAddString(id, noPicture.Text());
  ComboDir(id, JoinPath(directory.Text(), "*.*").Text());
  ComboSelectString(id, 0, name.Text());
}

// Decides from the controls, not from entry_, so it serves both a fresh load and a click. It may
// also check buttons, not just enable them.
void SelectSeriesDialog::applyEnablingRules() {
  EnableDlgItem(kCount, IsDlgButtonChecked(kNewest));
  EnableDlgItem(kImageList, IsDlgButtonChecked(kChosen));
  const bool zoomOn = IsDlgButtonChecked(kZoomOn);
  EnableControlRange(this, kZoomX, kZoom8, zoomOn);
  // 4x and 8x are left alone; in every other case 2x is checked, so zooming never stands without a
  // factor.
  if (zoomOn && !IsDlgButtonChecked(kZoom4) && !IsDlgButtonChecked(kZoom8)) CheckDlgButton(kZoom2, 1);
  // The second window shows the newest image while the animation runs in it, so it always
  // starts playing.
  if (IsDlgButtonChecked(kTwoWindows)) CheckDlgButton(kAutoStart, 1);
  // Clearing the two-window box enables this one again but leaves it checked; its earlier state is
  // not restored.
  EnableDlgItem(kAutoStart, !IsDlgButtonChecked(kTwoWindows));
}

void SelectSeriesDialog::putShowModeCount() {
  if (IsDlgButtonChecked(kAll)) {
    const int position = ListGetCurSel(kSeriesList) + 1;
    // The figure comes from the series' directory as it is now, while the transfer counts the
    // files loaded in entry_.
    SetDlgItemInt(kCount, ListSeriesImages(SeriesImageDir(position).Text(), nullptr));
  } else if (IsDlgButtonChecked(kChosen)) {
    SetDlgItemInt(kCount, ListGetSelCount(kImageList));
  } else if (IsDlgButtonChecked(kNewest)) {
    // A number typed in the box is not in entry_ before a transfer, so clicking away to another
    // mode and back brings the stored count again.
    SetDlgItemInt(kCount, entry_.newestCount);
  }
}

// Sets both the show mode and the selected mark of each frame, whichever mode is chosen, so later
// steps such as limitShownImages can go by the marks alone.
void SelectSeriesDialog::transferToWorkingCopy() {
  FrameList& frames = entry_.frames;
  if (IsDlgButtonChecked(kChosen)) {
    entry_.showMode = ShowMode::Chosen;
    entry_.newestCount = 0;
    for (int i = 0; i < frames.count; ++i) {
      frames.frames[i]->selected = ListGetSel(kImageList, i);
      // Adds 1 for each selected line, which makes the count match the marks.
      entry_.newestCount += frames.frames[i]->selected;
    }
  } else if (IsDlgButtonChecked(kAll)) {
    entry_.showMode = ShowMode::All;
    for (int i = 0; i < frames.count; ++i) frames.frames[i]->selected = true;
    entry_.newestCount = frames.count;
  } else {
    entry_.showMode = ShowMode::Newest;
    entry_.newestCount = GetDlgItemInt(kCount, nullptr, false);
    // The newest files are at the end: with 10 files and a count of 3, files 7, 8 and 9 are
    // marked.
    for (int i = 0; i < frames.count; ++i) frames.frames[i]->selected = i >= frames.count - entry_.newestCount;
    // A count larger than the list is reported but kept as typed.
    if (frames.count < entry_.newestCount)
      ReportText(1, FormatText(ResString(textnumber::kOnlyAvailable).Text(), {frames.count}).Text(), nullptr, 0, textnumber::kOnlyAvailable);
  }
  entry_.size = IsDlgButtonChecked(kSize1) ? 1 : 2;
  entry_.twoWindows = IsDlgButtonChecked(kTwoWindows);
  entry_.textWindow = IsDlgButtonChecked(kTextWindow);
  // A zoom of 1 stands for the cleared box; with the box checked, 8 is what remains when neither
  // 2x nor 4x is checked.
  entry_.zoom = !IsDlgButtonChecked(kZoomOn) ? 1 : IsDlgButtonChecked(kZoom2) ? 2 : IsDlgButtonChecked(kZoom4) ? 4 : 8;
  entry_.zoomX = GetDlgItemInt(kZoomX, nullptr, false);
  entry_.zoomY = GetDlgItemInt(kZoomY, nullptr, false);
  // Tenths beyond the program's longest interval would not fit its 16-bit milliseconds.
  entry_.interval = std::min(GetDlgItemInt(kInterval, nullptr, false) * kIntervalTenth, kMaxFrameInterval);
  entry_.autoStart = IsDlgButtonChecked(kAutoStart);

  // A list without a selection (its stored file has gone) keeps the stored name.
  const ResString noPicture(textnumber::kNoPicture);
  // Reverses fillLayerList: the placeholder, whether selected or still standing in the name,
  // becomes an empty name again.
  auto takeLayer = [&](int id, ResString& name) {
    const int selected = ComboGetCurSel(id);
    if (selected >= 0) name.Assign(ComboGetLBText(id, selected).c_str());
    if (std::string_view(name.Text()) == noPicture.Text()) name.Assign("");
  };
  takeLayer(kForegroundList, frames.foregroundLayer);
  takeLayer(kBackgroundList, frames.backgroundLayer);
}

// At most the limit's newest shown images stay shown.
void SelectSeriesDialog::limitShownImages() {
  // Needs the marks set by transferToWorkingCopy and runs for Ok alone; a save keeps all marks.
  // With a limit of 3 and 5 marked images, the walk from the newest keeps three and clears the two
  // older ones.
  const int limit = shownImageLimit();
  FrameList& frames = entry_.frames;
  int shown = 0;
  for (int i = frames.count - 1; i >= 0; --i) {
    if (!frames.frames[i]->selected) continue;
    if (++shown > limit) frames.frames[i]->selected = false;
  }
  // `shown` also counts the images just cleared, so a value above the limit means that something
  // was left out.
  if (shown <= limit || !MessagesAllowed()) return;
  const ResString format(limit == kMaxShownImages ? textnumber::kShownAtMost : textnumber::kShownOnly);
  ReportText(1, FormatText(format.Text(), {limit}).Text(), nullptr, 0, textnumber::kShownOnly);
}

// Runs at setup and at each press of the settings button; settingsPanel_ must already hold the new
// state.
void SelectSeriesDialog::layOut() {
  const bool full = settingsPanel_;
  for (int id = kPanelFirst; id <= kPanelLast; ++id) ShowDlgItem(id, full);
  ShowDlgItem(kSaveButton, full && editingAllowed_);

  // Sizes are taken from the controls as placed, not from the template's numbers. In template
  // units the compact width is 162 + 1 = 163 and the full width 3 + 164 + 81 = 248.
  const QPoint origin = control(kSeriesGroup)->geometry().topLeft();
  const QRect edge = control(kCompactEdge)->geometry();
  const QRect animation = control(kAnimationGroup)->geometry();
  // The left margin serves as the bottom margin of the full dialog too.
  const QSize client = full ? QSize(origin.x() + animation.x() + animation.width(),
                                    origin.x() + animation.y() + animation.height())
                            : QSize(edge.x() + edge.width(), edge.y() + edge.height());
  setFixedSize(client);

  // The top-left corner stays unless the dialog would reach past the screen's right or
  // bottom edge; it never moves above or left of the screen.
  QPoint position = pos();
  if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
    const QRect desktop = screen->geometry();
    // The difference of the two geometries is the title bar and borders, which the client size
    // lacks but the screen must hold.
    const QSize outer = frameGeometry().size() - geometry().size() + client;
    // QRect::right() is the last column inside, hence the + 1. On a screen of columns 0 to 1919, a
    // window 500 wide at 1600 moves to 1420. The maximum is taken last, so a window wider than the
    // screen keeps its left edge visible.
    position.setX(std::max(desktop.left(), std::min(position.x(), desktop.right() + 1 - outer.width())));
    position.setY(std::max(desktop.top(), std::min(position.y(), desktop.bottom() + 1 - outer.height())));
  }
  move(position);
}

// The transfer comes first because the save dialog works on entry_, not on these controls. After a
// save entry_ holds the stored series, and the refill selects it by its description, including a
// newly made one.
void SelectSeriesDialog::saveWorkingCopy() {
  transferToWorkingCopy();
  if (SaveSeriesDialog(this, entry_).Run() == commandnumber::kSave) fillSeriesList();
}

void SelectSeriesDialog::deleteSelectedSeries() {
  const int position = ListGetCurSel(kSeriesList) + 1;
  // No selected line gives -1 + 1 = 0, which is no catalogue position.
  if (position < 1) return;
  DeleteSeries(position, AskOver(this));
  // The refill runs whatever DeleteSeries did. Nothing was transferred before it, so the controls
  // are set again from entry_, or from the first series if the description is no longer in the
  // catalogue.
  fillSeriesList();
}

void SelectSeriesDialog::handleCommand(int id, int notify) {
  switch (id) {
    case kSeriesList:
      // Other notifications of the list must not reload, since loading discards the current edits.
      if (notify == platform::LBN_SELCHANGE) loadChosenSeries(Source::Catalogue);
      break;
    case kNewest:
    case kAll:
    case kChosen:
      putShowModeCount();
      applyEnablingRules();
      break;
    case kZoomOn:
    case kTwoWindows:
    case kTextWindow:
      applyEnablingRules();
      break;
    case kImageList:
      if (IsDlgButtonChecked(kChosen)) SetDlgItemInt(kCount, ListGetSelCount(kImageList));
      break;
    case commandnumber::kOk:
      // The marks must be transferred before they can be limited, and both must be done before the
      // dialog ends and the caller reads the working copy.
      transferToWorkingCopy();
      limitShownImages();
      endDialog(commandnumber::kOk);
      break;
    case kSettingsButton:
      settingsPanel_ = !settingsPanel_;
      layOut();
      break;
    case kSaveButton:
      // The button is hidden as well; this test also covers a command that arrives without it.
      if (editingAllowed_) saveWorkingCopy();
      break;
    case kDeleteButton:
      if (editingAllowed_) deleteSelectedSeries();
      break;
    case commandnumber::kHelp:
      WinHelp(parentWidget(), ResString(textnumber::kHelpFile).Text(), HELP_CONTEXT,
              settingsPanel_ ? kHelpFull : kHelpCompact);
      break;
    default:
      // Cancel has no case here and is left to the base class, without a transfer.
      bordlg_ZEF::handleCommand(id, notify);
      break;
  }
}
