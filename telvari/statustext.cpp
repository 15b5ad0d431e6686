/*
 * Builds the status texts. Spinner carries its position and direction from call to call, while the
 * other two functions depend on their arguments alone.
 */
#include "telvari/statustext.h"

#include <algorithm>

#include "telvari/texts.h"

namespace telvari {

namespace {
constexpr int kSpinnerCells = 10;
constexpr int kProgressCells = 20;
// The filled cell. The system font drew character 127 as a solid block.
constexpr const char* kFilledCell = "\u2588";
}  // namespace

std::string Spinner::step() {
  position_ += direction_;
  // The first call shows cell 1. At cell 9 the direction turns, so 8 follows, and each end shows
  // once per pass.
  if (position_ >= kSpinnerCells - 1) direction_ = -1;
  if (position_ <= 0) direction_ = 1;
  std::string text(kSpinnerCells, '-');
  text[static_cast<std::size_t>(position_)] = '+';
  return text;
}

std::string ProgressText(int percent) {
  // 47 percent fills 9 cells. The clamp bounds the bar, not the printed number.
  const int filled = std::clamp(percent / 5, 0, kProgressCells);
  std::string text = Text(TextId::ProgressStart);
  for (int cell = 0; cell < kProgressCells; ++cell) text += cell < filled ? kFilledCell : " ";
  return text + FormatText(TextId::ProgressPercentFormat, percent);
}

std::string CountText(unsigned long number, unsigned long total) {
  return FormatText(TextId::CountFormat, number, total);
}

}  // namespace telvari
