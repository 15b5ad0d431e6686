// What the tests of the model share: the real string library loaded as start-up loads it, and a
// display that records the model's notices and questions (the model shows no window) and
// answers them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "orviko/model/messagedisplay.h"
#include "orviko/model/processvalues.h"
#include "orviko/model/resstring.h"
#include "platform/core/modules.h"
#include "testsupport/coreapplication.h"
#include "testsupport/workspace.h"

namespace modeltest {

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

struct ShownMessage {
  std::string caption;
  std::string text;
  int helpNumber{0};
  bool withCancel{false};
};

struct ShownBox {
  PlainBox kind{PlainBox::LibraryNotice};
  std::string caption;
  std::string text;
};

// The messages shown while a test runs, in order, each answered with OK unless `AnswerWith`
// says otherwise.
class ShownMessages {
 public:
  using Answer = std::function<bool(const ShownMessage&)>;

  void AnswerWith(Answer answer) { answer_ = std::move(answer); }
  const std::vector<ShownMessage>& Messages() const { return messages_; }
  int Count() const { return static_cast<int>(messages_.size()); }
  // How many messages so far held `part`.
  int CountHolding(const std::string& part) const {
    int n = 0;
    for (const ShownMessage& m : messages_) n += m.text.find(part) != std::string::npos;
    return n;
  }

 protected:
  // Records a message shown; true when it is answered with OK.
  bool record(ShownMessage message) {
    messages_.push_back(std::move(message));
    return !answer_ || answer_(messages_.back());
  }

 private:
  Answer answer_;
  std::vector<ShownMessage> messages_;
};

// The display of the model's notices and questions while it lives: every message dialog and
// plain box it is asked to show.
class RecordedMessages : public MessageDisplay, public ShownMessages {
 public:
  RecordedMessages() { SetMessageDisplay(this); }
  ~RecordedMessages() override { SetMessageDisplay(nullptr); }
  RecordedMessages(const RecordedMessages&) = delete;
  RecordedMessages& operator=(const RecordedMessages&) = delete;

  bool Message(const char* caption, const char* text, int helpNumber, bool withCancel) override {
    return record({caption, text, helpNumber, withCancel});
  }
  bool Box(PlainBox kind, const char* caption, const char* text) override {
    boxes_.push_back({kind, caption, text});
    return true;
  }
  const std::vector<ShownBox>& Boxes() const { return boxes_; }

 private:
  std::vector<ShownBox> boxes_;
};

// Each test case in its own Windows and working directory, with the string library loaded and
// what the model shows recorded.
class ModelTest : public ::testing::Test {
 protected:
  ModelTest() { testsupport::CoreApplication(); }

  testsupport::ScopedWorkspace workspace_;
  ScopedStringLibrary library_;
  RecordedMessages shown_;
};

}  // namespace modeltest
