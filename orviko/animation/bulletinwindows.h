// The bulletins that pop up as they arrive (the text products of the bulletin letters): one
// window per bulletin file, so that the same file arriving again shows its text anew in the
// window already open, however often it is announced.
#pragma once

#include <QPointer>
#include <map>
#include <string>

class QWidget;
class bordlg_ZEF;

class BulletinWindows {
 public:
  // The windows open over `owner`.
  explicit BulletinWindows(QWidget* owner) : owner_(owner) {}

  // Shows the text file `name` (a file name) from its letter's directory below the images' base.
  void Show(const char* name);

 private:
  QWidget* owner_{nullptr};
  std::map<std::string, QPointer<bordlg_ZEF>> open_;  // by folded file name
};
