// The text bar: its font, its centred text and when it repaints.
#include <QFontMetrics>
#include <QImage>
#include <QTest>

#include "orviko/widgets/tests/widgetstest.h"
#include "orviko/widgets/textbar.h"

namespace {

// Counts the repaints of a text bar and measures its font, its painted pixels and the text it
// shortens. The bar sits in a window that is really on screen, because a hidden widget gets no
// paint events. SetText only asks for a repaint; the painting, and so the counting, happens when
// events are processed.
class CountingTextBar : public ZEF_Text_Bar {
 public:
  using ZEF_Text_Bar::ZEF_Text_Bar;
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    ++paints;
    ZEF_Text_Bar::paintEvent(event);
  }
};

class TextBarTest : public widgetstest::WidgetsTest {
 protected:
  // Showing the window paints the bar too; those paints are let through and the counter cleared,
  // so that a test starts from 0.
  void SetUp() override {
    window.resize(400, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    bar->paints = 0;
  }
  // Resets the counter as it reads it, so each call reports its own text's paints only.
  int paintsAfter(const char* text) {
    bar->SetText(text);
    QCoreApplication::processEvents();
    return std::exchange(bar->paints, 0);
  }

  // Must stand before `bar`, whose initialiser takes its address; as the parent it also deletes
  // the bar.
  QWidget window;
  CountingTextBar* bar = new CountingTextBar(&window, "Texts", 6, 6, 300, 25, ZEF_Text_Bar::kRoman,
                                             20, "R5121430");
};

// Null is stored as the empty text, so the "" that follows is no change. New texts are checked
// with at least 1, as the system may ask for further paints.
TEST_F(TextBarTest, TheSameTextCausesNoRedrawANewOneDoes) {
  EXPECT_EQ(paintsAfter("R5121430"), 0);
  EXPECT_GE(paintsAfter("R5121445"), 1);
  EXPECT_STREQ(bar->Text(), "R5121445");
  EXPECT_GE(paintsAfter(nullptr), 1);
  EXPECT_STREQ(bar->Text(), "");
  EXPECT_EQ(paintsAfter(""), 0);
}

// The font search steps down from 20 pixels until the line height fits; the lower bound shows that
// it stopped near the top.
TEST_F(TextBarTest, FontCellFitsTheGivenHeight) {
  EXPECT_LE(QFontMetrics(bar->TextFont()).height(), 20);
  EXPECT_GE(QFontMetrics(bar->TextFont()).height(), 16);
  EXPECT_EQ(bar->TextFont().weight(), QFont::Normal);
  EXPECT_FALSE(bar->TextFont().italic());
}

TEST_F(TextBarTest, TextIsCentredInBlackNeverLeftOfOrAboveTheCorner) {
  auto inkBounds = [](const QImage& image) {
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y).lightness() < 60) ink |= QRect(x, y, 1, 1);
    return ink;
  };
  const QRect ink = inkBounds(bar->grab().toImage());
  ASSERT_FALSE(ink.isEmpty());
  const int advance = QFontMetrics(bar->TextFont()).horizontalAdvance("R5121430");
  // An advance of 80, for instance, would put the left edge at (300 - 80) / 2 = 110.
  EXPECT_NEAR(ink.left(), (300 - advance) / 2, 2);
  EXPECT_NEAR(ink.center().y(), 12, 3);

  bar->resize(20, 8);  // narrower and lower than the text: it starts at the corner
  bar->SetText("WWWWWW");
  const QRect clipped = inkBounds(bar->grab().toImage());
  EXPECT_LE(clipped.left(), 2);
}

TEST_F(TextBarTest, ATextThatDoesNotFitEndsWithAnEllipsis) {
  const QString ellipsis(QChar(0x2026));
  const QString longCaption = QString::fromUtf8("Tutka: Rannikko 03.12.-95  14:30 sadealue kulkee koilliseen ... paina <F7>");
  bar->SetText(longCaption.toUtf8().constData());
  const QString shown = bar->ShownText();
  EXPECT_TRUE(shown.endsWith(ellipsis)) << shown.toStdString();
  EXPECT_TRUE(longCaption.startsWith(shown.chopped(1)));
  // The text keeps 2 pixels clear on either side: 300 - 4 = 296 for this bar.
  EXPECT_LE(QFontMetrics(bar->TextFont()).horizontalAdvance(shown), bar->width() - 4);

  bar->SetText("R5121430");  // one that fits is shown whole
  EXPECT_EQ(bar->ShownText(), QString("R5121430"));
  bar->resize(1600, 25);  // and a wide enough bar shows the long one whole
  bar->SetText(longCaption.toUtf8().constData());
  EXPECT_EQ(bar->ShownText().toStdString(), longCaption.toStdString());
}

}  // namespace
