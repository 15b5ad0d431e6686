#include "orviko/dialogs/fetchdialog.h"

#include "orviko/model/catalogue.h"
#include "orviko/model/productletter.h"
#include "orviko/model/resstring.h"
#include "orviko/model/textnumbers.h"
#include "orviko/widgets/messagedialog.h"
#include "platform/gui/winhelp.h"

namespace cn = commandnumber;
namespace tn = textnumber;

namespace {

using platform::ControlKind;
using platform::CtlStyle;
using platform::DlgStyle;

// Controls of dialog 6.
constexpr int kProductList = 561;
constexpr int kUpdatePackages = 562;

// The letter of the update packages.
constexpr char kUpdateLetter = '_';

constexpr int kHelpContext = 150;

// In the manner of the product catalogue: the list in its frame on the left, the buttons in a
// column on the right of a divider.
constexpr platform::ControlTemplate kControls[] = {
    {-1, ControlKind::GroupBox, "&Tuotteet", 3, 3, 140, 86},
    {kProductList, ControlKind::ListBox, "", 7, 15, 132, 70, CtlStyle::MultipleSel},
    {kUpdatePackages, ControlKind::CheckBox, "Ha&e saatavilla olevat päivityspaketit", 6, 93, 137, 10},
    {-1, ControlKind::VerticalLine, "", 146, 0, 2, 110},
    {cn::kOk, ControlKind::PushButton, "&Ok", 151, 6, 44, 15, CtlStyle::DefaultButton},
    {cn::kCancel, ControlKind::PushButton, "&Peruuta", 151, 27, 44, 15},
    {cn::kHelp, ControlKind::PushButton, "&Apua", 151, 88, 44, 15},
};

constexpr platform::DialogTemplate kTemplate{
    "Pilvikko - Hae kuvat", 44, 47, 198, 108,
    DlgStyle::Popup | DlgStyle::Caption | DlgStyle::ModalFrame | DlgStyle::SystemMenu, kControls};

}  // namespace

FetchDialog::FetchDialog(QWidget* parent, ResString& letters) : bordlg_ZEF(parent, kTemplate), letters_(letters) {}

// One line per product: own series are the user's and not the service's, and a second series
// of the same directory (which the service fills once) gets no line of its own. A directory
// whose name starts with no product letter names nothing the service could send.
void FetchDialog::setupWindow() {
  const int count = SeriesCount();
  for (int n = 1; n <= count; ++n) {
    const ResString id = SeriesId(n);
    if (IsOwnSeries(id.Text())) continue;
    const std::string directory = SeriesDirectoryName(id.Text()).Text();
    if (directory.empty() || !IsProductLetter(directory[0])) continue;
    if (ListFindString(kProductList, -1, directory) != platform::LB_ERR) continue;
    ListAddString(kProductList, directory + " - " + SeriesDescription(id.Text()).Text());
  }
}

void FetchDialog::handleCommand(int id, int notify) {
  switch (id) {
    case cn::kOk: accept(); break;
    case cn::kHelp:
      WinHelp(parentWidget(), ResString(tn::kHelpFile).Text(), HELP_CONTEXT, kHelpContext);
      break;
    default: bordlg_ZEF::handleCommand(id, notify);
  }
}

// The letters are appended as soon as Ok is pressed; answering the question with Peruuta
// keeps the dialog open, and the letters stay in the list.
void FetchDialog::accept() {
  bool chosen = false;
  const int lines = ListGetCount(kProductList);
  for (int line = 0; line < lines; ++line) {
    if (!ListGetSel(kProductList, line)) continue;
    letters_.AppendChar(ListGetText(kProductList, line)[0]);
    chosen = true;
  }
  if (IsDlgButtonChecked(kUpdatePackages) == platform::BST_CHECKED) letters_.AppendChar(kUpdateLetter);
  if (chosen || MessageDialog(ResString(tn::kApplicationName).Text(), ResString(tn::kNothingToFetch).Text(),
                              tn::kNothingToFetch, true, this))
    endDialog(cn::kOk);
}
