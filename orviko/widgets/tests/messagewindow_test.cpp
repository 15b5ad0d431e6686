// The progress window: its sizes, its text bar and what Cancel does.
#include <QPushButton>
#include <QTest>

#include "orviko/widgets/messagewindow.h"
#include "orviko/widgets/tests/widgetstest.h"
#include "orviko/widgets/textbar.h"

namespace {

// Builds progress windows with and without a Cancel button, checks their geometry, texts and
// flags, and then what a click and a new text do. The click and SetText both end in the window's
// text bar, so its Text() tells what the user reads. The fixture has the application running
// before a test body makes its first widget, which Qt requires.
class MessageWindowTest : public widgetstest::WidgetsTest {};

TEST_F(MessageWindowTest, WithoutCancelItIsThirtyEightPixelsLower) {
  QWidget owner;
  MessageWindow with(&owner, "Luetaan kuvatiedostoja", true, {});
  MessageWindow without(&owner, "Hetki ... Kopioidaan tiedostoja ...", false, {});
  EXPECT_EQ(with.size(), QSize(370, 88));
  EXPECT_EQ(without.size(), QSize(370, 50));
  // The position is the outer window's: its frame's corner, once shown and framed.
  with.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&with));
  QCoreApplication::processEvents();
  EXPECT_EQ(with.frameGeometry().topLeft(), QPoint(100, 100));
  EXPECT_EQ(with.windowTitle(), QString("Luetaan kuvatiedostoja"));
  EXPECT_EQ(with.TextBar()->geometry(), QRect(10, 10, 350, 30));
  EXPECT_STREQ(with.TextBar()->Text(), "Luetaan kuvatiedostoja");
  ASSERT_NE(with.CancelButton(), nullptr);
  // Centred across the window: (370 - 88) / 2 = 141. The button's 28 pixels and the 10 below it
  // are the whole difference in height: 50 + 28 + 10 = 88.
  EXPECT_EQ(with.CancelButton()->geometry(), QRect(141, 50, 88, 28));
  EXPECT_EQ(with.CancelButton()->text(), QString("&Peruuta"));
  EXPECT_EQ(without.CancelButton(), nullptr);
  EXPECT_FALSE(with.windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

TEST_F(MessageWindowTest, CancelPostsTheNoticeToTheOwnerThenAsksToWait) {
  QWidget owner;
  int notices = 0;
  MessageWindow window(&owner, "Luetaan kuvatiedostoja", true, [&notices] { ++notices; });
  window.show();
  QTest::mouseClick(window.CancelButton(), Qt::LeftButton);
  EXPECT_EQ(notices, 0);  // posted
  EXPECT_STREQ(window.TextBar()->Text(), "Odota...");
  QCoreApplication::processEvents();
  EXPECT_EQ(notices, 1);
}

// The bar's own SetText takes null as the empty text, so the window must stop a null before it
// gets there.
TEST_F(MessageWindowTest, SetTextIgnoresNull) {
  MessageWindow window(nullptr, "Hetki ... Kopioidaan tiedostoja ...", false, {});
  window.SetText(nullptr);
  EXPECT_STREQ(window.TextBar()->Text(), "Hetki ... Kopioidaan tiedostoja ...");
  window.SetText("Odota...");
  EXPECT_STREQ(window.TextBar()->Text(), "Odota...");
}

}  // namespace
