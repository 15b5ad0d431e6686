// The modem program in the test's own process, on a pseudo-terminal whose master side the
// test holds, with its own Windows directory, working directory and download directory.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/comm/tests/ptypair.h"
#include "telvari/mainwindow.h"
#include "telvari/modemprogram.h"
#include "testsupport/qtapplication.h"
#include "testsupport/workspace.h"

namespace telvari::testing {

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::GuiApplication();
    std::filesystem::create_directories(downloads());
    settings_ = "[Config]\nPort=" + pty_.slavePath() + "\nMacroDelay=0\nHakemisto=" +
                downloads().string() + "\n";
  }
  void TearDown() override { program_.reset(); }

  std::filesystem::path downloads() const { return workspace_.root() / "downloads"; }
  // TELVARI.INI lines added before the program starts.
  void addSettings(const std::string& lines) { settings_ += lines; }

  ModemProgram& program() {
    if (!program_) {
      testsupport::writeFile(workspace_.windir() / "TELVARI.INI", settings_);
      program_ = std::make_unique<ModemProgram>();
      program_->window().show();
      program_->setUpPort(true);
    }
    return *program_;
  }

  void writeMacro(const std::string& name, const std::string& text) {
    testsupport::writeFile(workspace_.cwd() / name, text);
  }
  bool runMacro(const std::string& text) {
    writeMacro("case.tmk", text);
    return program().macros().run("case.tmk");
  }

  std::vector<std::string> history() { return program().window().historyLines(); }
  bool historyHas(const std::string& line) {
    const auto lines = history();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // Everything the program has sent so far.
  std::string sent(std::size_t atLeast = 0) {
    return pty_.receive(atLeast, std::chrono::milliseconds(atLeast ? 2000 : 50));
  }

  // Runs the program's message loop until `done` holds or the time is up.
  bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      program().pumpMessages(false);
      program().waitForMessages();
    }
    return true;
  }
  // Lets the program receive what the test sends, before any macro takes it.
  void deliver(const std::string& bytes) {
    const std::size_t expected =
        std::min(program().receiveQueue().size() + bytes.size(), ReceiveQueue::kCapacity);
    pty_.send(bytes);
    EXPECT_TRUE(pumpUntil([&] { return program().receiveQueue().size() >= expected; }));
  }

  testsupport::ScopedWorkspace workspace_;
  testsupport::PtyPair pty_;
  std::string settings_;
  std::unique_ptr<ModemProgram> program_;
};

}  // namespace telvari::testing
