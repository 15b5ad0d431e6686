// The animation window's two companions beside the main window: the second display (the
// current frame with its caption, while the animation window keeps the newest) and the text
// window (the current frame's text), whose place relative to the main window, size and font
// the series keeps in its section, so that it opens there again.
#pragma once

#include <QPointer>
#include <functional>

#include "orviko/dialogs/seconddisplay.h"
#include "orviko/dialogs/textwindow.h"

class PictureSource;
class QWidget;
class ResString;

class CompanionWindows {
 public:
  // Both windows are owned by `owner`, a child of the main window; `closing` hears of a window
  // that closes by itself.
  CompanionWindows(QWidget* owner, PictureSource& source, std::function<void(QWidget*)> closing);

  SecondDisplayWindow* Second() const { return second_; }
  TextWindow* Text() const { return text_; }

  // Shows the second display for a picture of `pictureSize` to the right of the main window,
  // minimised with it and without taking the activation.
  SecondDisplayWindow& OpenSecond(QSize pictureSize);
  // Forgets the second display, closing it unless it is `closing` by itself.
  void CloseSecond(bool closing);
  // Shows the text window where the series' `section` placed it last, or else to the right of
  // the main window, minimised with it.
  TextWindow& OpenText(const ResString& section);
  // Stores the text window's place in `section` and forgets it, closing it unless it is
  // `closing` by itself.
  void CloseText(const ResString& section, bool closing);

 private:
  QWidget* owner_{nullptr};
  PictureSource& source_;
  std::function<void(QWidget*)> closing_;
  QPointer<SecondDisplayWindow> second_;
  QPointer<TextWindow> text_;
};
