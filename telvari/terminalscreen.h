// The character screen of the terminal: Rows lines of Columns bytes and a cursor. Bytes are
// kept as they came from the line (shown as Windows-1252).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace telvari {

class TerminalScreen {
 public:
  // What a change asks of the window that shows the screen.
  struct Observer {
    std::function<void(int column, int row)> cellChanged;
    std::function<void()> scrolled;  // every line moved up by one
  };

  TerminalScreen(int rows, int columns);

  void setObserver(Observer observer) { observer_ = std::move(observer); }

  // Shows one byte: backspace, line feed and carriage return move the cursor, bytes from 32 up
  // are stored at the cursor (the last column is overwritten rather than wrapped), other
  // control characters are ignored.
  void put(unsigned char ch);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  int cursorColumn() const { return column_; }
  int cursorRow() const { return row_; }
  const std::string& line(int row) const { return lines_[static_cast<std::size_t>(row)]; }

 private:
  void lineFeed();

  int rows_;
  int columns_;
  int column_{0};
  int row_{0};
  std::vector<std::string> lines_;
  Observer observer_;
};

}  // namespace telvari
