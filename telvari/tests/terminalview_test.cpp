// The terminal window as it is painted bit by bit while characters come in, against the same
// screen painted whole: the partial updates must leave nothing out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QTest>

#include <string>

#include "telvari/tests/programfixture.h"

namespace telvari::testing {
namespace {

class TerminalViewTest : public ProgramTest {
 protected:
  TerminalView& view() { return *program().window().terminal(); }
  // What the window shows now: its backing store, made of every partial repaint so far (the
  // caret's blink included: no timer fires between the two pictures).
  QImage shown() {
    QApplication::processEvents();
    const QRect area(view().mapTo(&program().window(), QPoint(0, 0)), view().size());
    return view().screen()->grabWindow(program().window().winId(), area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }
  // The same screen painted whole.
  QImage paintedWhole() { return view().grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

TEST_F(TerminalViewTest, IncrementalPaintingMatchesAWholeRepaint) {
  const std::string pieces[] = {
      "\r\nCONNECT 57600\r\n",
      "\r\nS\xe4\xe4palvelu (simulaattori)\r\n",
      "Tunnus: ", "kalle", "\r\nSalasana: ", "********", "\r\nTervetuloa!\r\n\r\nHAKU> ",
      "HAE S:05:0\r\n|Tiedosto S1234567.GIF\n",
      "Tiedosto: S1234567.GIF, 30000, 1995\r\n",  // ends far to the right
      "Siirto valmis.\r\n",
  };
  for (const std::string& piece : pieces) {
    deliver(piece);
    const QImage incremental = shown();
    const QImage whole = paintedWhole();
    ASSERT_EQ(incremental.size(), whole.size());
    EXPECT_TRUE(incremental == whole) << "after " << piece;
  }
}

}  // namespace
}  // namespace telvari::testing
