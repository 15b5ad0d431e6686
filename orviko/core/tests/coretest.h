// What the tests of the application core share: the real string library loaded as start-up
// loads it, and a recorder for the modal windows that open while a test runs.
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

#include "orviko/core/messagedialog.h"
#include "orviko/core/processvalues.h"
#include "orviko/core/resstring.h"
#include "platform/core/modules.h"
#include "testsupport/qtapplication.h"
#include "testsupport/workspace.h"

namespace coretest {

class ScopedStringLibrary {
 public:
  ScopedStringLibrary() : library_(LoadStringLibrary(kLocaleLetter)) {
    EXPECT_GT(library_, HANDLE_ERROR_LIMIT) << "lauseko.so is missing from the program directory";
    SetStringLibrary(library_);
  }
  ~ScopedStringLibrary() {
    SetStringLibrary(0);
    FreeLibrary(library_);
  }
  ScopedStringLibrary(const ScopedStringLibrary&) = delete;
  ScopedStringLibrary& operator=(const ScopedStringLibrary&) = delete;

  HINSTANCE handle() const { return library_; }

 private:
  HINSTANCE library_;
};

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

// Each test case in its own Windows and working directory, with the string library loaded.
class CoreTest : public ::testing::Test {
 protected:
  CoreTest() {
    testsupport::GuiApplication();
    InstallMessageDialogs();
  }

  testsupport::ScopedWorkspace workspace_;
  ScopedStringLibrary library_;
};

}  // namespace coretest
