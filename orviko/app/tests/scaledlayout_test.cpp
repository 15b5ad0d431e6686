// Every dialog of the main program at the desktop's scale factor: no control's text is cut off
// by its control. Each text is measured against the room the style gives it inside its
// control. CTest runs this program at the scales 1, 1.5 and 2 (QT_SCALE_FACTOR); by hand it
// measures at 2 unless told otherwise.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "orviko/dialogs/aboutdialog.h"
#include "orviko/dialogs/bulletindialog.h"
#include "orviko/dialogs/fetchdialog.h"
#include "orviko/dialogs/productcataloguedialog.h"
#include "orviko/dialogs/saveseriesdialog.h"
#include "orviko/dialogs/selectseriesdialog.h"
#include "orviko/dialogs/settingsdialog.h"
#include "orviko/dialogs/speeddialog.h"
#include "orviko/model/profilefile.h"
#include "orviko/model/seriesentry.h"
#include "orviko/widgets/messagedialog.h"
#include "orviko/widgets/tests/cataloguetest.h"
#include "platform/gui/bitmapbutton.h"
#include "testsupport/modaldriver.h"

namespace {

// Before the test's application is made.
const bool kScaleChosen = [] {
  if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) qputenv("QT_SCALE_FACTOR", "2");
  return true;
}();

QString shown(QString text) { return text.remove(QLatin1Char('&')); }

// The room a button's text is drawn in, as the style lays the button out.
QRect buttonTextRoom(QAbstractButton* button, QStyle::SubElement contents) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  return button->style()->subElementRect(contents, &option, button);
}

// "widget: needs x, has y" for a text its control cuts off, else empty.
std::string clipping(QWidget* widget, const QString& text, int needed, int room) {
  if (text.isEmpty() || needed <= room) return {};
  return widget->metaObject()->className() + std::string(" \"") + text.toStdString() + "\": needs " +
         std::to_string(needed) + ", has " + std::to_string(room);
}

// A text's extent to the nearest pixel: a line box a fraction of a pixel taller than its control
// cuts no ink.
int widthOf(const QWidget* widget, const QString& text) { return qRound(QFontMetricsF(widget->font()).horizontalAdvance(text)); }

std::string clippingOf(QWidget* widget) {
  if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
    const QString text = shown(radio->text());
    return clipping(widget, text, widthOf(radio, text), buttonTextRoom(radio, QStyle::SE_RadioButtonContents).width());
  }
  if (auto* check = qobject_cast<QCheckBox*>(widget)) {
    const QString text = shown(check->text());
    return clipping(widget, text, widthOf(check, text), buttonTextRoom(check, QStyle::SE_CheckBoxContents).width());
  }
  if (auto* push = qobject_cast<QPushButton*>(widget)) {
    if (auto* picture = qobject_cast<platform::BitmapButton*>(push); picture && picture->hasFaces()) return {};
    const QString text = shown(push->text());
    return clipping(widget, text, widthOf(push, text), buttonTextRoom(push, QStyle::SE_PushButtonContents).width());
  }
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    if (label->text().isEmpty() || !label->pixmap().isNull()) return {};
    const QRect room = label->contentsRect();
    if (std::string wide = clipping(widget, label->text(), label->minimumSizeHint().width(), room.width()); !wide.empty())
      return wide;
    // A mnemonic's marker takes no room.
    const QString text = label->buddy() ? shown(label->text()) : label->text();
    const QRectF lines =
        QFontMetricsF(label->font()).boundingRect(QRectF(0, 0, room.width(), 1e6), Qt::TextWordWrap | Qt::AlignTop, text);
    return clipping(widget, label->text(), qRound(lines.height()), room.height());
  }
  if (auto* box = qobject_cast<QGroupBox*>(widget)) {
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.textAlignment = box->alignment();
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    return clipping(widget, shown(box->title()), label.right() + 1, box->width());
  }
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    return clipping(widget, combo->currentText(), widthOf(combo, combo->currentText()), field.width());
  }
  return {};
}

std::vector<std::string> clippedTexts(QWidget* window) {
  std::vector<std::string> clipped;
  for (QWidget* child : window->findChildren<QWidget*>()) {
    if (!child->isVisibleTo(window)) continue;
    if (std::string problem = clippingOf(child); !problem.empty()) clipped.push_back(std::move(problem));
  }
  return clipped;
}

class ScaledLayoutTest : public cataloguetest::CatalogueTest {
 protected:
  ScaledLayoutTest() {
    writeCatalogue({{"RAD", "R", "Tutka: Rannikko", 3}, {"SAT", "S", "Satelliitti: Pilvisyys", 2}},
                   "[Asetukset]\nAloitus=RAD\n");
  }

  // The dialog as the user sees it, shown, with the texts it cuts off.
  template <class Dialog, class... Arguments>
  std::vector<std::string> shownAndMeasured(Arguments&&... arguments) {
    Dialog dialog(nullptr, std::forward<Arguments>(arguments)...);
    dialog.show();
    settle();
    return clippedTexts(&dialog);
  }

  // A modal window opened by `open`, measured while it is up.
  std::vector<std::string> modalMeasured(const std::function<void()>& open) {
    std::vector<std::string> clipped;
    testsupport::WhenNextModalAppears([&clipped](QWidget* window) {
      clipped = clippedTexts(window);
      QTest::keyClick(window, Qt::Key_Escape);
    });
    open();
    return clipped;
  }

  using Texts = std::vector<std::string>;
  ModeFlags full_ = [] {
    ModeFlags flags;
    flags.Interactive = flags.InteractiveLocal = flags.InteractiveFetch = flags.InteractiveFirst = 1;
    flags.NotMacro = flags.FetchOnRequest = 1;
    return flags;
  }();
};

TEST_F(ScaledLayoutTest, TheSelectSeriesDialogInBothItsSizes) {
  SeriesEntry copy("RAD");
  SelectSeriesDialog dialog(nullptr, copy, true);
  dialog.show();
  settle();
  EXPECT_EQ(clippedTexts(&dialog), Texts{});
  dialog.button(806)->click();  // "A&setukset": the display settings beside
  settle();
  EXPECT_EQ(clippedTexts(&dialog), Texts{});
}

TEST_F(ScaledLayoutTest, TheSaveSettingsSpeedCatalogueAndFetchDialogs) {
  SeriesEntry copy("RAD");
  EXPECT_EQ(shownAndMeasured<SaveSeriesDialog>(copy), Texts{});
  EXPECT_EQ(shownAndMeasured<SettingsDialog>(full_), Texts{});
  int interval = 500;
  EXPECT_EQ(shownAndMeasured<SpeedDialog>(interval), Texts{});
  EXPECT_EQ(shownAndMeasured<ProductCatalogueDialog>(full_), Texts{});
  ResString letters;
  EXPECT_EQ(shownAndMeasured<FetchDialog>(letters), Texts{});
}

TEST_F(ScaledLayoutTest, TheMessagesTheAboutDialogAndTheTextWindow) {
  EXPECT_EQ(modalMeasured([] { MessageDialog("Pilvikko", "Virheellinen värimäärä:\nKäytetään oletusvärejä", 10205, false, nullptr); }),
            Texts{});
  EXPECT_EQ(modalMeasured([] { MessageDialog("Pilvikko", "Talletetaanko tuotteen\nTutka: Rannikko asetukset?", 10911, true, nullptr); }),
            Texts{});
  EXPECT_EQ(modalMeasured([] { RunAboutDialog(nullptr); }), Texts{});
  QPointer<bordlg_ZEF> bulletin;
  ShowBulletin(bulletin, nullptr, "Myrskyvaroitus Suomenlahdelle.");
  settle();
  EXPECT_EQ(clippedTexts(bulletin), Texts{});
  delete bulletin.data();
}

}  // namespace
