// What the tests of windows share: the real string library loaded as start-up loads it, the
// message dialog installed as start-up installs it, and a recorder for the modal windows that
// open while a test runs.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

#include "orviko/model/tests/modeltest.h"
#include "orviko/widgets/messagedialog.h"
#include "testsupport/qtapplication.h"
#include "testsupport/workspace.h"

namespace widgetstest {

// Closes a modal window the ordinary way: a message box by its first button, a dialog as
// Escape would.
inline void CloseModal(QWidget* window) {
  if (auto* box = qobject_cast<QMessageBox*>(window); box && !box->buttons().isEmpty()) {
    box->buttons().first()->click();
  } else if (auto* dialog = qobject_cast<QDialog*>(window)) {
    dialog->reject();
  } else {
    window->close();
  }
}

// Hands every modal window that opens while it lives to `respond` (which must close it), once
// each. Message boxes and dialogs run their own event loops, so the recorder polls from inside
// them; a test that expects no window can count on it not to hang.
class ModalRecorder {
 public:
  explicit ModalRecorder(std::function<void(QWidget*)> respond = CloseModal)
      : respond_(std::move(respond)) {
    QObject::connect(&poll_, &QTimer::timeout, [this] { takeNewWindows(); });
    poll_.start(5);
  }

  int count() const { return static_cast<int>(seen_.size()); }

 private:
  void takeNewWindows() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!window->isVisible() || !window->isModal() || known(window)) continue;
      seen_.emplace_back(window);
      respond_(window);
    }
  }
  bool known(QWidget* window) const {
    for (const auto& seen : seen_)
      if (seen == window) return true;
    return false;
  }

  std::function<void(QWidget*)> respond_;
  std::vector<QPointer<QWidget>> seen_;
  QTimer poll_;
};

// Each test case in its own Windows and working directory, with the string library loaded and
// the program's notices shown as message dialogs.
class WidgetsTest : public ::testing::Test {
 protected:
  WidgetsTest() {
    testsupport::GuiApplication();
    InstallMessageDialogs();
  }

  testsupport::ScopedWorkspace workspace_;
  modeltest::ScopedStringLibrary library_;
};

}  // namespace widgetstest
