/*
 * Applies received bytes to a fixed grid and a cursor, and reports each stored character and each
 * scroll to the observer, if one is set. The grid is changed before the call, so the observer can
 * read the new state.
 */
#include "telvari/terminalscreen.h"

#include <algorithm>

namespace telvari {

namespace {
constexpr unsigned char kBackspace = 8;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kFirstPrintable = 32;
}  // namespace

// At least one row and one column, so the cursor's start at 0, 0 is a valid cell.
TerminalScreen::TerminalScreen(int rows, int columns)
    : rows_(std::max(rows, 1)),
      columns_(std::max(columns, 1)),
      lines_(static_cast<std::size_t>(rows_), std::string(static_cast<std::size_t>(columns_), ' ')) {}

void TerminalScreen::put(unsigned char ch) {
  switch (ch) {
    case kBackspace:
      if (column_ > 0) --column_;
      return;
    case kLineFeed: lineFeed(); return;
    case kCarriageReturn: column_ = 0; return;
    default: break;
  }
  if (ch < kFirstPrintable) return;
  lines_[static_cast<std::size_t>(row_)][static_cast<std::size_t>(column_)] = static_cast<char>(ch);
  if (observer_.cellChanged) observer_.cellChanged(column_, row_);
  if (column_ < columns_ - 1) ++column_;
}

// A line feed also returns the carriage: the screen has no separate new-line mode.
void TerminalScreen::lineFeed() {
  column_ = 0;
  if (row_ < rows_ - 1) {
    ++row_;
    return;
  }
  // The top line goes to the bottom and is blanked there; the cursor stays on the last row.
  std::rotate(lines_.begin(), lines_.begin() + 1, lines_.end());
  lines_.back().assign(static_cast<std::size_t>(columns_), ' ');
  if (observer_.scrolled) observer_.scrolled();
}

}  // namespace telvari
