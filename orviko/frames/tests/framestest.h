// What the tests of the frame pipeline share: each test case in its own Windows and working
// directory with a fixed time zone, the real string library, the start-up state the display
// code relies on (the memory safety pool, message dispatching in long work), and, for the
// pipeline itself, no window at all: a load that records what it is told and a display that
// records the notices and questions, answered as the test asks.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "orviko/frames/seriesload.h"
#include "orviko/model/memorypool.h"
#include "orviko/model/messagedisplay.h"
#include "orviko/model/messagesallowed.h"
#include "orviko/model/processvalues.h"
#include "orviko/model/report.h"
#include "orviko/model/tests/modeltest.h"
#include "platform/gui/guiapp.h"
#include "testsupport/coreapplication.h"
#include "testsupport/workspace.h"

namespace framestest {

// A load without a window: the progress is kept, the question and the failures go where the
// model's notices go (ShowMessage, ShowReport).
class RecordedLoad : public SeriesLoadListener {
 public:
  void LoadProgress(const char* text) override { progress = text; }
  bool AskToDeleteDamaged(const char* caption, const char* question, int helpNumber) override {
    return ShowMessage(caption, question, helpNumber, true);
  }
  void LoadFailed(const Report& report) override { ShowReport(report); }

  std::string progress;  // the latest
};

// As start-up leaves the display code: the pool reserved, long work dispatching pending
// messages, messages allowed; and the debug flag as the test sets it.
class DisplayTest : public ::testing::Test {
 protected:
  DisplayTest() {
    ReserveSafetyPool();
    platform::InstallQtDispatchHook();
    SetMessagesAllowed(true);
  }
  ~DisplayTest() override {
    SetMessagesAllowed(true);
    SetDebug(false);
  }

  // The debug flag as start-up reads it from ORVIKO.INI.
  void SetDebug(bool on) {
    testsupport::writeFile(workspace_.windir() / "ORVIKO.INI",
                           on ? "[Asetukset]\nDebug=1\n" : "[Asetukset]\nDebug=0\n");
    ReadDebugFlag();
  }

  testsupport::ScopedWorkspace workspace_;
  modeltest::ScopedStringLibrary library_;
};

// The pipeline on the core application alone: no window can exist.
class FramesTest : public DisplayTest {
 protected:
  FramesTest() { testsupport::CoreApplication(); }

  modeltest::RecordedMessages messages_;
};

}  // namespace framestest
