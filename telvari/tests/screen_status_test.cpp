/*
 * Checks the terminal's character grid, the limits on its size, and the status texts, all without
 * opening a window. Bytes are fed to a screen one at a time and the resulting rows and cursor are
 * compared with tables of cases, while an observer counts what a window would be told to redraw.
 * The size cases go through a TELVARI.INI in a temporary workspace. The spinner keeps its position
 * between steps, so its checks depend on their order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "telvari/settings.h"
#include "telvari/statustext.h"
#include "telvari/terminalscreen.h"
#include "testsupport/workspace.h"

namespace {

using telvari::TerminalScreen;

// Each row is followed by a bar, so trailing blanks and empty rows show up in the comparison.
std::string put(TerminalScreen& screen, const std::string& bytes) {
  for (char c : bytes) screen.put(static_cast<unsigned char>(c));
  std::string all;
  for (int row = 0; row < screen.rows(); ++row) all += screen.line(row) + "|";
  return all;
}

TEST(TerminalScreenTest, ScreenRules) {
  struct Case {
    const char* name;
    int rows, columns;
    std::string input;
    std::string screen;  // rows joined with '|'
    int column, row;
  };
  // The cursor stays on the last cell when a row is full: in four columns, "abcdefg" writes d, e,
  // f and g into the same cell and leaves "abcg".
  const Case cases[] = {
      {"text at the cursor", 2, 4, "ab", "ab  |    |", 2, 0},
      {"no wrap: the last cell is overwritten", 2, 4, "abcdefg", "abcg|    |", 3, 0},
      {"line feed returns the carriage too", 2, 4, "ab\ncd", "ab  |cd  |", 2, 1},
      {"carriage return", 2, 4, "abc\rX", "Xbc |    |", 1, 0},
      {"backspace stops at column 0", 2, 4, "a\b\b\bZ", "Z   |    |", 1, 0},
      {"control characters are ignored", 2, 4, std::string("a\x01\x07\tb"), "ab  |    |", 2, 0},
      {"line feed on the last row scrolls", 2, 4, "11\n22\n33", "22  |33  |", 2, 1},
      {"a scroll leaves column 0 of the last row", 3, 3, "a\nb\nc\n", "b  |c  |   |", 0, 2},
      {"bytes above 127 are stored", 1, 3, "\xe4\xf6", "\xe4\xf6 |", 2, 0},
  };
  for (const Case& c : cases) {
    TerminalScreen screen(c.rows, c.columns);
    int scrolls = 0;
    screen.setObserver({nullptr, [&scrolls] { ++scrolls; }});
    EXPECT_EQ(put(screen, c.input), c.screen) << c.name;
    EXPECT_EQ(screen.cursorColumn(), c.column) << c.name;
    EXPECT_EQ(screen.cursorRow(), c.row) << c.name;
  }
}

TEST(TerminalScreenTest, ScrollingTellsTheWindowOncePerLine) {
  TerminalScreen screen(2, 5);
  int scrolls = 0;
  std::vector<std::pair<int, int>> cells;
  screen.setObserver({[&cells](int c, int r) { cells.emplace_back(c, r); }, [&scrolls] { ++scrolls; }});
  put(screen, "x\n\n\n\ny");
  // With two rows the first line feed only moves the cursor down, and the other three scroll.
  // Cells are reported as column and row, and only for the two printed characters.
  EXPECT_EQ(scrolls, 3);
  EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}}));
}

TEST(TerminalSizeTest, RowsAndColumnsAreCapped) {
  struct Case {
    const char* ini;
    int rows, columns;
  };
  // Sizes above 25 by 80 are cut to that, and zero is raised to 1, so there is at least one cell.
  const Case cases[] = {
      {"", 25, 80},
      {"[Config]\nRows=40\nColumns=120\n", 25, 80},
      {"[Config]\nRows=10\nColumns=40\n", 10, 40},
      {"[Config]\nRows=0\nColumns=0\n", 1, 1},
  };
  for (const Case& c : cases) {
    testsupport::ScopedWorkspace workspace;
    testsupport::writeFile(workspace.windir() / "TELVARI.INI", c.ini);
    const telvari::TerminalSize size = telvari::ReadTerminalSize();
    EXPECT_EQ(size.rows, c.rows) << c.ini;
    EXPECT_EQ(size.columns, c.columns) << c.ini;
  }
}

TEST(StatusTextTest, SpinnerRunsBackAndForth) {
  telvari::Spinner spinner;
  std::vector<std::string> shown;
  for (int i = 0; i < 11; ++i) shown.push_back(spinner.step());
  // The mark starts at position 0 and moves before it is shown, so the first step shows position
  // 1. It reaches position 9 on the ninth step and then turns back.
  EXPECT_EQ(shown[0], "-+--------");
  EXPECT_EQ(shown[7], "--------+-");
  EXPECT_EQ(shown[8], "---------+");
  EXPECT_EQ(shown[9], "--------+-");
  EXPECT_EQ(shown[10], "-------+--");
  // The eleventh step left the mark at position 7. Six more bring it to 1, the next to 0, and the
  // one after that turns it round again.
  for (int i = 0; i < 6; ++i) spinner.step();
  EXPECT_EQ(spinner.step(), "+---------");
  EXPECT_EQ(spinner.step(), "-+--------");
}

TEST(StatusTextTest, ProgressAndCount) {
  const std::string block = "\u2588";
  auto cells = [&block](int filled) {
    std::string text;
    for (int i = 0; i < 20; ++i) text += i < filled ? block : " ";
    return text;
  };
  // Each of the 20 cells stands for 5 percent, rounded down: 9 percent fills one cell and 55 fills
  // eleven. The number is padded to three places so the text keeps its width.
  EXPECT_EQ(telvari::ProgressText(0), "0%" + cells(0) + "  0%");
  EXPECT_EQ(telvari::ProgressText(9), "0%" + cells(1) + "  9%");
  EXPECT_EQ(telvari::ProgressText(55), "0%" + cells(11) + " 55%");
  EXPECT_EQ(telvari::ProgressText(100), "0%" + cells(20) + "100%");
  EXPECT_EQ(telvari::CountText(3, 12), "3/12");
}

}  // namespace
