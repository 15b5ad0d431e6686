#include "platform/gui/bwcclook.h"

#include <QApplication>
#include <QPalette>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "testsupport/qtapplication.h"

namespace platform {
namespace {

double luminance(const QColor& colour) {
  auto linear = [](double channel) {
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

double contrast(const QColor& a, const QColor& b) {
  const double lighter = std::max(luminance(a), luminance(b));
  const double darker = std::min(luminance(a), luminance(b));
  return (lighter + 0.05) / (darker + 0.05);
}

constexpr QPalette::ColorGroup kGroups[] = {QPalette::Active, QPalette::Inactive, QPalette::Disabled};

// A colour the look leaves unset is the desktop theme's: on a dark theme, dark links on the
// white help page or dark hints in a white field.
TEST(BwccLookTest, NoColourIsLeftToTheDesktopTheme) {
  const QPalette palette = BwccPalette();
  for (QPalette::ColorGroup group : kGroups) {
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
      if (role == QPalette::NoRole) continue;
      EXPECT_TRUE(palette.isBrushSet(group, static_cast<QPalette::ColorRole>(role))) << group << " " << role;
    }
  }
}

TEST(BwccLookTest, EveryTextStandsOutFromItsBackground) {
  struct Pair {
    QPalette::ColorRole text;
    QPalette::ColorRole background;
  };
  const Pair pairs[] = {
      {QPalette::WindowText, QPalette::Window}, {QPalette::ButtonText, QPalette::Button},
      {QPalette::Text, QPalette::Base},         {QPalette::PlaceholderText, QPalette::Base},
      {QPalette::Link, QPalette::Base},         {QPalette::LinkVisited, QPalette::Base},
      {QPalette::HighlightedText, QPalette::Highlight}, {QPalette::ToolTipText, QPalette::ToolTipBase},
  };
  const QPalette palette = BwccPalette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    for (const Pair& pair : pairs)
      EXPECT_GE(contrast(palette.color(group, pair.text), palette.color(group, pair.background)), 3.0)
          << group << " " << pair.text << " on " << pair.background;
}

// Tool tips have a palette of their own, which a dark desktop theme makes dark: the look's
// replaces it, so that they are the same pale yellow whatever the desktop.
TEST(BwccLookTest, ToolTipsTakeTheLooksColoursOverTheDesktopTheme) {
  QApplication& app = testsupport::GuiApplication();
  const QPalette before = QApplication::palette();
  QPalette dark = before;
  dark.setColor(QPalette::ToolTipBase, QColor(34, 32, 32));
  dark.setColor(QPalette::ToolTipText, Qt::white);
  QToolTip::setPalette(dark);
  ApplyBwccLook(app);
  for (QPalette::ColorGroup group : kGroups) {
    EXPECT_EQ(QToolTip::palette().color(group, QPalette::ToolTipBase), BwccPalette().color(group, QPalette::ToolTipBase));
    EXPECT_EQ(QToolTip::palette().color(group, QPalette::ToolTipText), BwccPalette().color(group, QPalette::ToolTipText));
  }
  QApplication::setPalette(before);
  QToolTip::setPalette(before);
}

}  // namespace
}  // namespace platform
