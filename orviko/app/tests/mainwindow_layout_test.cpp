// The main window's layout around the animation window, its menu, the window size command,
// the start position and series, and what it draws.
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextBrowser>

#include "orviko/app/tests/mainwindowtest.h"
#include "orviko/dialogs/textwindow.h"
#include "orviko/model/commandnumbers.h"
#include "orviko/widgets/buttonbar.h"
#include "orviko/widgets/textbar.h"
#include "platform/gui/bitmapbutton.h"

namespace {

namespace mc = commandnumber;
using mainwindowtest::MainWindowTest;
using mainwindowtest::SeriesSpec;

class LayoutTest : public MainWindowTest {
 protected:
  ZEFAppMain& openOn(int width, int height, const std::string& settings = "") {
    writeCatalogue({{"RAD", "R", "Tutka", 2, width, height, settings}});
    return open("RAD");
  }
  static QString optionsCaption(const ZEFAppMain& window) {
    return window.OptionsBar()->Button(mc::kWindowSize)->text();
  }
};

struct LayoutCase {
  int pictureWidth, pictureHeight;
  int clientWidth, clientHeight;
  int actionsX;
};

TEST_F(LayoutTest, TheWindowGrowsAroundThePicture) {
  const LayoutCase cases[] = {
      {200, 150, 340, 239, 6},   // W = max(268, 340), H = max(239, 231)
      {100, 100, 340, 231, 6},   // the least client area
      {320, 256, 388, 345, 30},  // the Actions bar centred: (388 - 328) / 2
      {301, 140, 369, 231, 20},
  };
  for (const LayoutCase& c : cases) {
    ZEFAppMain& window = openOn(c.pictureWidth, c.pictureHeight);
    const QWidget* client = window.ClientArea();
    EXPECT_EQ(client->size(), QSize(c.clientWidth, c.clientHeight)) << c.pictureWidth;
    EXPECT_EQ(window.Animator()->geometry(), QRect(58, 10, c.pictureWidth, c.pictureHeight));
    EXPECT_EQ(window.OptionsBar()->geometry(), QRect(6, 6, 42, 150));
    EXPECT_EQ(window.ActionsBar()->geometry(), QRect(c.actionsX, c.clientHeight - 38, 328, 32));
    EXPECT_EQ(window.TextBar()->geometry(), QRect(6, c.clientHeight - 69, c.clientWidth - 12, 25));
    // The window is its menu bar and the client area, however many lines the menu takes.
    EXPECT_EQ(client->geometry().top(), window.MenuBar()->geometry().bottom() + 1);
    EXPECT_EQ(window.size(), QSize(c.clientWidth, client->geometry().bottom() + 1));
    windows_.clear();
  }
}

TEST_F(LayoutTest, F5TwiceReturnsToSizeOneAndTheCaptionToTwoX) {
  ZEFAppMain& window = openOn(200, 150);
  EXPECT_EQ(optionsCaption(window), "2x");
  press(window, Qt::Key_F5);
  EXPECT_EQ(window.Animator()->Settings().size, 2);
  EXPECT_EQ(optionsCaption(window), "1x");
  EXPECT_EQ(window.ClientArea()->size(), QSize(468, 389));
  EXPECT_EQ(window.Animator()->size(), QSize(400, 300));
  window.OptionsBar()->Button(mc::kWindowSize)->click();  // the Options button is F5 too
  settle();
  EXPECT_EQ(window.Animator()->Settings().size, 1);
  EXPECT_EQ(optionsCaption(window), "2x");
  EXPECT_EQ(window.ClientArea()->size(), QSize(340, 239));
}

TEST_F(LayoutTest, EveryPictureButtonSaysInWordsWhatItDoes) {
  ZEFAppMain& window = openOn(200, 150);
  const std::pair<int, const char*> options[] = {
      {mc::kWindowSize, "Suuri ikkuna (F5): 2x"},
      {mc::kSecondWindow, "Kaksi ikkunaa (F6)"},
      {mc::kTextWindow, "Teksti-ikkuna (F7)"},
      {mc::kSpeed, "Esitysnopeus... (F8)"},
  };
  for (const auto& [id, tip] : options)
    EXPECT_EQ(window.OptionsBar()->Button(id)->toolTip(), QString::fromUtf8(tip)) << id;
  for (int id = mc::kFirstFrame; id <= mc::kLastFrame; ++id)
    EXPECT_FALSE(window.ActionsBar()->Button(id)->toolTip().isEmpty()) << id;
  EXPECT_EQ(window.ActionsBar()->Button(mc::kStop)->toolTip(), QString::fromUtf8("Pysäytä (välilyönti)"));
  // The size button's tooltip follows its caption.
  press(window, Qt::Key_F5);
  EXPECT_EQ(window.OptionsBar()->Button(mc::kWindowSize)->toolTip(), QString::fromUtf8("Suuri ikkuna (F5): 1x"));
}

TEST_F(LayoutTest, TheCaptionOffersTheOtherSizeOfALoadedSeries) {
  ZEFAppMain& window = openOn(50, 40, "Koko=2\n");
  EXPECT_EQ(window.Animator()->size(), QSize(100, 80));
  EXPECT_EQ(optionsCaption(window), "1x");
}

TEST_F(LayoutTest, MenusAndItemsAreThoseOfMenu300) {
  ZEFAppMain& window = openOn(10, 10);
  QStringList titles;
  for (QAction* action : window.MenuBar()->actions()) titles << action->text();
  EXPECT_EQ(titles, QStringList({"&Kuvasarja", "&Muokkaa", "A&setukset"}));
  auto* rightEnd = qobject_cast<QMenuBar*>(window.MenuBar()->cornerWidget(Qt::TopRightCorner));
  ASSERT_NE(rightEnd, nullptr);
  ASSERT_EQ(rightEnd->actions().size(), 1);
  EXPECT_EQ(rightEnd->actions().front()->text(), "&Apua");

  const std::pair<int, const char*> items[] = {
      {mc::kSelectSeries, "&Valitse...\tF2"},      {mc::kProductCatalogue, "&Tuoteluettelo...\tF3"},
      {mc::kFetchNow, "&Hae kuvat"},               {mc::kSaveAnimation, "Tallenna &animaatio..."},
      {mc::kExit, "&Poistu\tAlt-F4"},
      {mc::kCopyPicture, "&Kopioi kuva\tCtrl+C"},  {mc::kWindowSize, "&Suuri ikkuna\tF5"},
      {mc::kSecondWindow, "&Kaksi ikkunaa\tF6"},   {mc::kTextWindow, "&Teksti-ikkuna\tF7"},
      {mc::kSpeed, "&Esitysnopeus...\tF8"},        {mc::kProgramSettings, "&Ohjelman asetukset...\tF9"},
      {mc::kHelpContents, "&Sisältö"},             {mc::kHelpMainWindow, "&Pääikkuna\tF1"},
      {mc::kAbout, "&Tietoja..."},
  };
  for (const auto& [id, text] : items) {
    QAction* item = menuItem(window, id);
    ASSERT_NE(item, nullptr) << id;
    EXPECT_EQ(item->text().toStdString(), text);
  }
}

// Every item can be reached from the keyboard: a mnemonic of its own within its menu.
TEST_F(LayoutTest, EveryMenuItemHasAMnemonicOfItsOwn) {
  ZEFAppMain& window = openOn(20, 20);
  QList<QAction*> titles = window.MenuBar()->actions();
  titles += qobject_cast<QMenuBar*>(window.MenuBar()->cornerWidget(Qt::TopRightCorner))->actions();
  for (QAction* title : titles) {
    ASSERT_NE(title->menu(), nullptr) << title->text().toStdString();
    QSet<QChar> taken;
    for (QAction* item : title->menu()->actions()) {
      if (item->isSeparator()) continue;
      const QString text = item->text();
      const qsizetype mark = text.indexOf('&');
      ASSERT_TRUE(mark >= 0 && mark + 1 < text.size()) << text.toStdString() << " has no mnemonic";
      EXPECT_FALSE(taken.contains(text[mark + 1].toLower())) << text.toStdString();
      taken.insert(text[mark + 1].toLower());
    }
  }
}

TEST_F(LayoutTest, CheckMarksFollowTheAnimationWindowWhenTheMenuOpens) {
  ZEFAppMain& window = openOn(20, 20);
  press(window, Qt::Key_F5);
  press(window, Qt::Key_F7);
  auto* settings = qobject_cast<QMenu*>(menuItem(window, mc::kWindowSize)->parent());
  ASSERT_NE(settings, nullptr);
  emit settings->aboutToShow();
  EXPECT_TRUE(menuItem(window, mc::kWindowSize)->isChecked());
  EXPECT_FALSE(menuItem(window, mc::kSecondWindow)->isChecked());
  EXPECT_TRUE(menuItem(window, mc::kTextWindow)->isChecked());
  press(window, Qt::Key_F7);
  emit settings->aboutToShow();
  EXPECT_FALSE(menuItem(window, mc::kTextWindow)->isChecked());
}

// The keys are the main window's in the program's other windows too: F7 in the text window
// closes it again. In a dialog they are the dialog's own.
TEST_F(LayoutTest, AcceleratorsWorkInTheTextWindowButNotInDialogs) {
  ZEFAppMain& window = openOn(20, 20);
  press(window, Qt::Key_F7);
  QWidget* text = window.Animator()->TextWindowShown();
  ASSERT_NE(text, nullptr);
  text->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(text));
  QTest::keyClick(text, Qt::Key_F7);
  settle();
  EXPECT_EQ(window.Animator()->TextWindowShown(), nullptr);

  platform::TemplateDialog bulletin(&window, platform::DialogTemplate{"Tiedote", 0, 0, 100, 50});
  bulletin.show();
  bulletin.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&bulletin));
  QTest::keyClick(&bulletin, Qt::Key_F7);
  settle();
  EXPECT_EQ(window.Animator()->TextWindowShown(), nullptr);
}

// Ctrl+C and Ctrl+Insert copy the picture as "&Kopioi kuva" does; in the text window they copy
// the text selected there instead.
TEST_F(LayoutTest, TheCopyKeysCopyThePictureAndInTheTextWindowItsText) {
  ZEFAppMain& window = openOn(20, 20);
  for (const QKeyCombination key : {QKeyCombination(Qt::ControlModifier, Qt::Key_C),
                                    QKeyCombination(Qt::ControlModifier, Qt::Key_Insert)}) {
    SCOPED_TRACE(QKeySequence(key).toString().toStdString());
    QGuiApplication::clipboard()->setText("ennen");
    press(window, key.key(), key.keyboardModifiers());
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(20, 20));
  }
  EXPECT_TRUE(menuItem(window, mc::kCopyPicture)->text().endsWith("\tCtrl+C"));

  press(window, Qt::Key_F7);
  TextWindow* text = window.Animator()->TextWindowShown();
  ASSERT_NE(text, nullptr);
  text->SetText("yksi\r\nkaksi");
  text->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(text));
  text->TextControl()->setFocus();
  text->TextControl()->selectAll();
  for (const QKeyCombination key : {QKeyCombination(Qt::ControlModifier, Qt::Key_C),
                                    QKeyCombination(Qt::ControlModifier, Qt::Key_Insert)}) {
    SCOPED_TRACE(QKeySequence(key).toString().toStdString());
    QGuiApplication::clipboard()->setText("ennen");
    QTest::keyClick(text->TextControl(), key.key(), key.keyboardModifiers());
    settle();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("yksi\nkaksi"));
  }
}

// Tab goes through the buttons, down the Options bar and along the Actions bar; the focused
// button shows a dotted rectangle inside its face, and Enter presses it.
TEST_F(LayoutTest, TabMovesThroughTheButtonsWithAVisibleFocusAndEnterPressesThem) {
  ZEFAppMain& window = openOn(20, 20);
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  std::vector<std::pair<int, platform::BitmapButton*>> buttons;
  for (int id = mc::kWindowSize; id <= mc::kTextWindow + 1; ++id) buttons.emplace_back(id, window.OptionsBar()->Button(id));
  for (int id = mc::kFirstFrame; id <= mc::kLastFrame; ++id) buttons.emplace_back(id, window.ActionsBar()->Button(id));
  platform::BitmapButton* first = buttons.front().second;
  first->setFocus(Qt::OtherFocusReason);
  EXPECT_FALSE(first->showsFocus()) << "no mark until the keyboard moves the focus";
  std::vector<int> visited;
  for (int i = 0; i < 12; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    for (const auto& [id, button] : buttons)
      if (button->showsFocus()) visited.push_back(id);
  }
  EXPECT_EQ(visited, (std::vector<int>{151, 152, 153, 100, 101, 102, 103, 104, 105, 106, 150, 151}));

  platform::BitmapButton* forwards = window.ActionsBar()->Button(mc::kPlayForwards);
  forwards->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(forwards->showsFocus());
  platform::BitmapButton* back = window.ActionsBar()->Button(mc::kPlayBackwards);
  EXPECT_FALSE(back->showsFocus());
  // The mark's top edge runs along the face's light grey, three pixels in: dotted black.
  auto blackDotsOnTheMarksTop = [](platform::BitmapButton* button) {
    const QImage face = button->grab().toImage();
    int dots = 0;
    for (int x = 3; x < face.width() - 3; ++x) dots += face.pixelColor(x, 3) == QColor(Qt::black);
    return dots;
  };
  EXPECT_GE(blackDotsOnTheMarksTop(forwards), 15);
  EXPECT_EQ(blackDotsOnTheMarksTop(back), 0);

  QTest::keyClick(forwards, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.Animator()->PlaybackDirection() == ZEFAppAnimator::kForwards; }));
  EXPECT_EQ(window.ActionsBar()->SelectedButton(), mc::kPlayForwards);
}

TEST_F(LayoutTest, StartPositionAndStartSeriesComeFromTheCommandLine) {
  writeCatalogue({{"RAD", "R", "Tutka", 2}, {"SAT", "S", "Satelliitti", 2}}, "[Asetukset]\nAloitus=RAD\n");
  ZEFAppMain& named = open("SAT", true, StartPosition{20, 40});
  EXPECT_EQ(named.geometry().topLeft(), QPoint(20, 40));  // the client area's position
  EXPECT_EQ(shownSeries(named), "SAT");
  windows_.clear();
  ZEFAppMain& plain = open("");
  EXPECT_EQ(plain.geometry().topLeft(), QPoint(5, 5));
  EXPECT_EQ(shownSeries(plain), "RAD");  // [Asetukset] Aloitus
}

// The start position is the client area's, but a window asked for at an edge keeps its frame
// (title bar, close box) on the screen, also once it has grown for its series' pictures.
TEST_F(LayoutTest, AStartPositionAtTheScreensEdgeKeepsTheFrameOnTheScreen) {
  writeCatalogue({{"RAD", "R", "Tutka", 2, 300, 200}}, "[Asetukset]\nAloitus=RAD\n");
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const StartPosition edges[] = {{-100, -100}, {5, 0}, {static_cast<std::int16_t>(screen.right()), 5},
                                 {static_cast<std::int16_t>(screen.right()), static_cast<std::int16_t>(screen.bottom())}};
  for (const StartPosition& at : edges) {
    SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
    ZEFAppMain& window = open("", true, at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Animator()->width() == 300; }));
    settle();
    EXPECT_TRUE(screen.contains(window.frameGeometry())) << "frame on the screen";
    windows_.clear();
  }
}

TEST_F(LayoutTest, HelpOpensTheMainWindowTopicAndClosingQuitsTheViewer) {
  ZEFAppMain& window = openOn(20, 20);
  auto viewer = [] () -> QWidget* {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->objectName() == "HelpViewer" && widget->isVisible()) return widget;
    return nullptr;
  };
  press(window, Qt::Key_F1);
  ASSERT_NE(viewer(), nullptr);
  EXPECT_EQ(viewer()->findChild<QTextBrowser*>()->source(), QUrl("topic:110"));
  window.Command(mc::kHelpContents, 0);
  EXPECT_NE(viewer()->findChild<QTextBrowser*>()->source(), QUrl("topic:110"));
  window.close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(viewer(), nullptr);
  EXPECT_FALSE(window.isVisible());
}

// The client area as the screen shows it: the raised frame along its edges, the sunken frame
// four pixels around the picture, the picture itself at (58, 10), and the bars in place.
TEST_F(LayoutTest, ScreenshotShowsTheFramesWhereTheLayoutPutsThem) {
  ZEFAppMain& window = openOn(200, 150);
  const QImage shot = window.ClientArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shot.size(), QSize(340, 239));
  const QRgb grey = qRgb(192, 192, 192), white = qRgb(255, 255, 255), dark = qRgb(128, 128, 128);
  const QRgb picture = qRgb(20, 40, 60);  // colour 1 of the frames' table: the first series

  struct Pixel {
    int x, y;
    QRgb colour;
  };
  const Pixel expected[] = {
      // Raised, two rings: grey, grey, then white on the left and top, dark on the right and bottom.
      {0, 120, grey}, {1, 120, grey}, {2, 120, white}, {3, 120, white},
      {339, 120, grey}, {338, 120, grey}, {337, 120, dark}, {336, 120, dark},
      {170, 0, grey}, {170, 2, white}, {170, 3, white}, {170, 238, grey}, {170, 236, dark}, {170, 235, dark},
      // Sunken around the picture from (54, 6) to (261, 163): dark on the left and top.
      {54, 80, grey}, {55, 80, grey}, {56, 80, dark}, {57, 80, dark},
      {261, 80, grey}, {260, 80, grey}, {259, 80, white}, {258, 80, white},
      {150, 6, grey}, {150, 8, dark}, {150, 9, dark}, {150, 163, grey}, {150, 161, white}, {150, 160, white},
      // The picture fills 58 ... 257 by 10 ... 159.
      {58, 10, picture}, {257, 159, picture}, {150, 80, picture},
      // The Actions bar's sunken panel frame starts at (6, 201), the text bar's at (6, 170).
      {6, 201, grey}, {7, 202, dark}, {6, 170, grey}, {7, 171, dark},
  };
  for (const Pixel& p : expected)
    EXPECT_EQ(shot.pixel(p.x, p.y), p.colour) << "at " << p.x << ", " << p.y << ": " << std::hex << shot.pixel(p.x, p.y);
}

}  // namespace
