/*
 * Builds one fixed palette by value and hands the same copy to the application and to the tool
 * tips, after switching the widget style.
 */
#include "platform/gui/bwcclook.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>
#include <QToolTip>

namespace platform {

QPalette BwccPalette() {
  QPalette palette;
  for (QPalette::ColorRole surface : {QPalette::Window, QPalette::Button, QPalette::Midlight})
    palette.setColor(surface, kLightGray);
  palette.setColor(QPalette::Light, kWhite);
  // 160 lies halfway between the surfaces' 192 and the dark grey 128, so the bevel shades run 255,
  // 192, 160, 128, 0 from Light to Shadow.
  palette.setColor(QPalette::Mid, QColor(160, 160, 160));
  palette.setColor(QPalette::Dark, kDarkGray);
  palette.setColor(QPalette::Shadow, Qt::black);
  palette.setColor(QPalette::Base, kWhite);
  palette.setColor(QPalette::AlternateBase, QColor(224, 224, 224));
  for (QPalette::ColorRole text : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(text, Qt::black);
  palette.setColor(QPalette::BrightText, kWhite);
  palette.setColor(QPalette::Highlight, QColor(0, 0, 128));
  palette.setColor(QPalette::HighlightedText, kWhite);
  palette.setColor(QPalette::Link, QColor(0, 0, 255));
  palette.setColor(QPalette::LinkVisited, QColor(128, 0, 128));
  palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 225));
  palette.setColor(QPalette::ToolTipText, Qt::black);
  palette.setColor(QPalette::PlaceholderText, kDarkGray);
  // The calls above name no group and so set the active, inactive and disabled colours alike;
  // these three must come after them, or disabled text would turn black again.
  palette.setColor(QPalette::Disabled, QPalette::WindowText, kDarkGray);
  palette.setColor(QPalette::Disabled, QPalette::Text, kDarkGray);
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, kDarkGray);
  return palette;
}

void ApplyBwccLook(QApplication& app) {
  // The factory returns null for a style it lacks, and the current style then stays; otherwise the
  // application takes ownership.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
  const QPalette palette = BwccPalette();
  app.setPalette(palette);
  // Tool tips keep a palette of their own, the desktop theme's.
  QToolTip::setPalette(palette);
}

}  // namespace platform
