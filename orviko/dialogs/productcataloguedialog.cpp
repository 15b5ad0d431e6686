#include "orviko/dialogs/productcataloguedialog.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include <QApplication>

#include "orviko/dialogs/bulletindialog.h"
#include "orviko/frames/textfile.h"
#include "orviko/model/catalogue.h"
#include "orviko/model/filenames.h"
#include "orviko/model/profilefile.h"
#include "orviko/model/profilenames.h"
#include "orviko/model/report.h"
#include "orviko/model/textnumbers.h"
#include "orviko/widgets/messagedialog.h"
#include "platform/core/paths.h"
#include "platform/core/tasks.h"
#include "platform/gui/winhelp.h"

namespace pn = profilename;

namespace {

using platform::ControlKind;
using platform::CtlStyle;
using platform::DlgStyle;

// Controls and commands of dialog 8.
constexpr int kProducts = 581;
// The numbers matter: 582 to 588 and 590 to 593 are enabled and disabled as ranges, which takes in
// the labels 587 and 592 that have no constant. A new control numbered inside a range would follow
// its group.
constexpr int kKeepGroup = 582;
constexpr int kKeepNewest = 583;
constexpr int kKeepByAge = 584;
constexpr int kNewestCount = 585;
constexpr int kDays = 586;
constexpr int kKeepLast = 588;
constexpr int kFetchGroup = 590;
constexpr int kFetchCount = 591;
constexpr int kFetchLast = 593;
constexpr int kOrder = 809;
constexpr int kCancelOrder = 810;
constexpr int kInformation = 811;

constexpr int kHelpContext = 160;

// What the edits show where the stored settings say nothing of them.
constexpr int kDefaultDays = 2;
constexpr int kDefaultNewest = 50;
constexpr int kNewestWithoutLimit = 500;
// What a directory section without keys reads as.
constexpr int kStoredKeepDefault = 2;
constexpr int kStoredFetchDefault = 5;

// The third character of a line tells its form.
constexpr char kOrderedMark = '+';
constexpr char kOfferedMark = '-';
constexpr std::size_t kFormPosition = 2;
constexpr std::size_t kDescriptionPosition = 4;

// An information text is read this far: what a text control of the system's time could hold.
constexpr std::size_t kMaxInformationBytes = 65535;

// The list box sorts its lines, so a line's index says nothing about the series number; lookups go
// through the letter at the start of the line.
constexpr platform::ControlTemplate kControls[] = {
    {101, ControlKind::GroupBox, "T&uotteet:", 3, 3, 128, 64},
    {kProducts, ControlKind::ListBox, "", 7, 15, 120, 52, CtlStyle::Notify | CtlStyle::Sorted},
    {kKeepGroup, ControlKind::GroupBox, "Kuvien säilytys:", 4, 69, 126, 34},
    {kKeepNewest, ControlKind::RadioButton, "&Säilytä uusimmat ", 9, 80, 70, 10, CtlStyle::GroupStart},
    {kNewestCount, ControlKind::Edit, "", 80, 80, 16, 11},
    {kKeepByAge, ControlKind::RadioButton, "Säil&ytä", 9, 91, 34, 10},
    {kDays, ControlKind::Edit, "", 44, 90, 16, 11},
    {587, ControlKind::StaticText, "kuvaa", 100, 81, 24, 8},
    {kKeepLast, ControlKind::StaticText, "päivää uudemmat", 63, 92, 62, 8},
    {kFetchGroup, ControlKind::GroupBox, "Kuvien haku:", 4, 104, 126, 24},
    {592, ControlKind::StaticText, "&Hae enintään ", 25, 117, 46, 8},
    {kFetchCount, ControlKind::Edit, "", 73, 115, 16, 11},
    {kFetchLast, ControlKind::StaticText, "kuvaa", 94, 117, 24, 8},
    {commandnumber::kOk, ControlKind::PushButton, "&Ok", 137, 6, 44, 15},
    {kOrder, ControlKind::PushButton, "&Tilaa", 137, 29, 44, 15},
    {kCancelOrder, ControlKind::PushButton, "&Peruuta", 137, 49, 44, 15},
    {kInformation, ControlKind::PushButton, "T&ietoja", 137, 73, 44, 15},
    {commandnumber::kHelp, ControlKind::PushButton, "&Apua", 137, 107, 44, 15},
    {104, ControlKind::VerticalLine, "", 134, 0, 2, 132},
};

constexpr platform::DialogTemplate kTemplate{
    "Tuoteluettelo", 44, 47, 184, 130,
    DlgStyle::Popup | DlgStyle::Caption | DlgStyle::ModalFrame | DlgStyle::SystemMenu, kControls};

// The retention settings of a directory section, as stored or as entered.
struct Retention {
  std::string keepBy;
  // Days or a number of images, depending on keepBy; 0 stands for no limit.
  int keep{0};
  int fetch{0};
  bool operator==(const Retention&) const = default;
};

std::string text(unsigned number) { return ResString(static_cast<int>(number)).Text(); }

// Missing keys are filled in, so a section without any reads as by age, 2 days, 5 images to fetch.
// saveLine compares against the same filled-in values, and leaving them untouched raises no
// question.
Retention storedRetention(const ResString& section) {
  const ProfileFile ini;
  return {ini.GetText(section, pn::kDirectoryKeepBy, text(pn::kDirectoryKeepByAge).c_str()).Text(),
          ini.GetInt(section, pn::kDirectoryKeep, kStoredKeepDefault),
          ini.GetInt(section, pn::kDirectoryFetchCount, kStoredFetchDefault)};
}

// Letter S, form + and description Sade give "S + Sade": the form at index 2, the description from
// index 4. saveLine takes the line apart by these positions, so the layout and the constants must
// change together.
std::string productLine(char letter, char form, const char* description) {
  return std::string(1, letter) + ' ' + form + ' ' + description;
}

std::string descriptionOf(const std::string& line) {
  return line.size() > kDescriptionPosition ? line.substr(kDescriptionPosition) : "";
}

// An ordered product: a service series, named by the first letter of its image directory
// (a blank where it has none).
std::string orderedLine(int n) {
  const ResString id = SeriesId(n);
  const std::string directory = ProfileFile().GetText(SeriesSection(id.Text()), pn::kSeriesImageDir, " ").Text();
  // A directory "sade" gives S. The cast to unsigned char is needed because toupper is undefined
  // for negative values, which a letter outside ASCII could otherwise produce.
  const char letter = directory.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(directory[0])));
  return productLine(letter, kOrderedMark, SeriesDescription(n).Text());
}

// The catalogue directory, named relative to the current directory, where the product files
// are read too.
std::string catalogueDirectory(const std::string& lists) {
  return platform::ResolveCaseInsensitive(JoinPath(".", lists).Text());
}

// The catalogue files: ordinary files whose name is one character without an extension, in
// the order of their names.
std::vector<std::string> catalogueFiles(const std::string& lists) {
  // With an error code, a directory that cannot be opened gives an empty iteration instead of an
  // exception, and the dialog then lists the ordered products alone.
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(catalogueDirectory(lists), error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() == 1 && entry.is_regular_file(error)) names.push_back(name);
  }
  // Directory order is unspecified. Sorting by byte puts a file A before a file a, so fillList
  // meets them in the same order on every run.
  std::sort(names.begin(), names.end());
  return names;
}

std::string productFile(const std::string& lists, char letter) {
  return JoinPath(".", lists, std::string(1, letter)).Text();
}

}  // namespace

ProductCatalogueDialog::ProductCatalogueDialog(QWidget* parent, const ModeFlags& flags)
    : bordlg_ZEF(parent, kTemplate, CancelCommand::Absent), flags_(flags) {}

void ProductCatalogueDialog::setupWindow() { fillList(); }

void ProductCatalogueDialog::fillList() {
  // Override cursors stack in Qt, so each one set needs its restore at the end; a return added in
  // between would leave the wait cursor on.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ListResetContent(kProducts);
  // Kept in the member so that ordering and the information text use the directory these lines
  // came from, even if the setting changes while the dialog is open.
  lists_ = ProfileFile().GetText(pn::kCatalogue, pn::kCatalogueProductLists, "").Text();
  // Ordered products go in before the offers, because the search in the second loop recognises a
  // product as listed only if its line is already there.
  const int count = SeriesCount();
  for (int n = 1; n <= count; ++n)
    if (!IsOwnSeries(SeriesId(n).Text())) ListAddString(kProducts, orderedLine(n));
  const std::string noDescription = ResString(textnumber::kNoDescription).Text();
  for (const std::string& name : catalogueFiles(lists_)) {
    // A product listed already (ordered, or offered by a file of the other letter case).
    if (ListFindString(kProducts, -1, name) != platform::LB_ERR) continue;
    const ProfileFile product(productFile(lists_, name[0]));
    const ResString id = product.GetText(pn::kProduct, pn::kProductSeries, "");
    // A file that names no series offers nothing to order and gets no line.
    if (*id.Text() == '\0') continue;
    // The description comes from the product file itself, from the section named after the series
    // it offers.
    const ResString description = product.GetText(SeriesSection(id.Text()), pn::kSeriesDescription, noDescription.c_str());
    ListAddString(kProducts, productLine(name[0], kOfferedMark, description.Text()));
  }
  // The selection is restored by index, not by product. After an order or a cancellation that
  // index may hold another product, so the controls are loaded again for whatever stands there
  // now.
  ListSetCurSel(kProducts, rememberedLine_);
  showSelectionSettings();
  QApplication::restoreOverrideCursor();
}

char ProductCatalogueDialog::selectedLetter() const {
  const int line = ListGetCurSel(kProducts);
  if (line < 0) return '\0';
  const std::string text = ListGetText(kProducts, line);
  return text.empty() ? '\0' : text[0];
}

// Series are numbered from 1; 0 means that no line is selected or that its letter belongs to no
// series, and the callers take it as not ordered.
int ProductCatalogueDialog::selectedSeries() const {
  const char letter = selectedLetter();
  return letter == '\0' ? 0 : FindSeriesByLetter(letter);
}

void ProductCatalogueDialog::showSelectionSettings() {
  const int series = selectedSeries();
  const bool local = flags_.InteractiveLocal;
  EnableDlgItem(kCancelOrder, series != 0 && local);
  EnableDlgItem(kOrder, series == 0 && local);
  if (series != 0) showRetention(series);
  // The range enables both edits at once, so applyEditRule has to come after it to disable the one
  // whose radio button is not checked. Without a series the controls keep their old values but are
  // disabled, and saveLine ignores offered lines.
  EnableControlRange(this, kKeepGroup, kKeepLast, local && series != 0);
  EnableControlRange(this, kFetchGroup, kFetchLast, local && flags_.InteractiveFetch && series != 0);
  if (series != 0) applyEditRule();
}

// The edit of the way not in use gets a default, so that switching to it starts from a sensible
// number. Stored by count with 30 shows 30 images and 2 days; stored by age with 5 shows 5 days
// and 50 images.
void ProductCatalogueDialog::showRetention(int series) {
  const Retention stored = storedRetention(DirectorySection(series));
  if (stored.keepBy == text(pn::kDirectoryKeepByCount)) {
    CheckRadioButton(kKeepNewest, kKeepByAge, kKeepNewest);
    SetDlgItemInt(kNewestCount, stored.keep == 0 ? kNewestWithoutLimit : stored.keep);
    SetDlgItemInt(kDays, kDefaultDays);
  } else if (stored.keep != 0) {
    CheckRadioButton(kKeepNewest, kKeepByAge, kKeepByAge);
    SetDlgItemInt(kDays, stored.keep);
    SetDlgItemInt(kNewestCount, kDefaultNewest);
  } else {
    // Kept by age without a limit: shown as the largest count the filing keeps.
    CheckRadioButton(kKeepNewest, kKeepByAge, kKeepNewest);
    SetDlgItemInt(kNewestCount, kNewestWithoutLimit);
    SetDlgItemInt(kDays, kDefaultDays);
  }
  SetDlgItemInt(kFetchCount, stored.fetch);
}

void ProductCatalogueDialog::applyEditRule() {
  const bool local = flags_.InteractiveLocal;
  EnableDlgItem(kNewestCount, local && IsDlgButtonChecked(kKeepNewest));
  EnableDlgItem(kDays, local && IsDlgButtonChecked(kKeepByAge));
}

// Saves, after asking, what the controls show for line `index` when it differs from what is
// stored.
void ProductCatalogueDialog::saveLine(int index) {
  if (index < 0 || index >= ListGetCount(kProducts) || !flags_.InteractiveLocal) return;
  const std::string line = ListGetText(kProducts, index);
  if (line.size() <= kFormPosition || line[kFormPosition] == kOfferedMark) return;
  // A line whose product has no series (no image directory) has no settings to save.
  const int series = FindSeriesByLetter(line[0]);
  if (series == 0) return;
  const ResString section = DirectorySection(series);
  const bool byAge = IsDlgButtonChecked(kKeepByAge);
  const Retention entered{text(byAge ? pn::kDirectoryKeepByAge : pn::kDirectoryKeepByCount),
                          GetDlgItemInt(byAge ? kDays : kNewestCount, nullptr, false),
                          GetDlgItemInt(kFetchCount, nullptr, false)};
  if (entered == storedRetention(section)) return;
  const std::string description = descriptionOf(line);
  const ResString question =
      FormatText(ResString(textnumber::kSaveProductQuestion).Text(), {description.c_str()});
  if (!MessageDialog(ResString(textnumber::kApplicationName).Text(), question.Text(),
                     textnumber::kSaveProductQuestion, true, this))
    return;
  const ProfileFile ini;
  ini.PutInt(section, pn::kDirectoryKeep, entered.keep);
  ini.PutText(section, pn::kDirectoryKeepBy, entered.keepBy.c_str());
  ini.PutInt(section, pn::kDirectoryFetchCount, entered.fetch);
}

// A refused order (the series exists, or its letter is taken) changes nothing and says nothing.
void ProductCatalogueDialog::order() {
  const char letter = selectedLetter();
  if (letter == '\0') return;
  if (InstallProduct(productFile(lists_, letter))) fillList();
  // The remembered line may now be another product, whose settings must not be compared
  // with what the controls showed.
  skipNextSave_ = true;
}

void ProductCatalogueDialog::cancelOrder() {
  const int series = selectedSeries();
  if (series != 0 && DeleteSeries(series, AskOver(this))) fillList();
}

// The information text is shown in the program's own text window, one for each product, over
// this dialog; a text viewer the user chose opens it instead and runs on its own.
void ProductCatalogueDialog::showInformation() {
  const char letter = selectedLetter();
  std::string path;
  if (letter != '\0') {
    path = platform::ResolveCaseInsensitive(productFile(lists_, letter) + "." +
                                            ResString(textnumber::kTextExtension).Text());
  }
  std::error_code error;
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
    ReportFailure(1, textnumber::kNoInformation, nullptr, 0);
    return;
  }
  if (const std::string viewer = ChosenTextViewer(); !viewer.empty()) {
    openInViewer(viewer, path);
    return;
  }
  const std::string description = descriptionOf(ListGetText(kProducts, ListGetCurSel(kProducts)));
  const ResString caption = FormatText(ResString(textnumber::kInformationCaption).Text(), {description.c_str()});
  ShowTextDialog(information_[letter], this, caption.Text(), ReadTextFile(path, kMaxInformationBytes).c_str());
}

// A viewer that cannot start is told, with what to do about it.
void ProductCatalogueDialog::openInViewer(const std::string& viewer, const std::string& path) {
  const HTASK task = StartProgram("notepad " + path, SW_SHOWNORMAL);
  if (task > HANDLE_ERROR_LIMIT) {
    ForgetTask(task);
    return;
  }
  const ResString failed = FormatText(ResString(textnumber::kTextViewerFailed).Text(), {viewer.c_str()});
  ReportText(1, failed.Text(), nullptr, 0, textnumber::kTextViewerFailed);
}

void ProductCatalogueDialog::handleCommand(int id, int notify) {
  switch (id) {
    case kProducts:
      if (notify != platform::LBN_SELCHANGE) break;
      // The order matters: the list already points at the new line, but the controls still show
      // the old one. Saving must therefore use the remembered index before it moves on and before
      // the controls are reloaded. The skip flag is used up by a single change of line.
      if (skipNextSave_) skipNextSave_ = false;
      else saveLine(rememberedLine_);
      rememberedLine_ = ListGetCurSel(kProducts);
      showSelectionSettings();
      break;
    case kKeepNewest:
    case kKeepByAge:
      applyEditRule();
      break;
    case commandnumber::kOk:
      // Ok leaves the current line as well, so changed settings raise the same question here; the
      // dialog closes whatever the answer.
      saveLine(ListGetCurSel(kProducts));
      endDialog(commandnumber::kOk);
      break;
    case kOrder:
      order();
      break;
    case kCancelOrder:
      cancelOrder();
      break;
    case kInformation:
      showInformation();
      break;
    case commandnumber::kHelp:
      WinHelp(parentWidget(), ResString(textnumber::kHelpFile).Text(), HELP_CONTEXT, kHelpContext);
      break;
    default:
      bordlg_ZEF::handleCommand(id, notify);
      break;
  }
}
