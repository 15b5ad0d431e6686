// What the comm layer's tests share: a Qt application for the lines' notifiers, the line the
// test opened (closed at the end), and reading what arrives on it.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <cstddef>
#include <string>

#include "platform/comm/comm.h"

namespace linetest {

class LineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "platform_comm_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }
  void TearDown() override {
    if (id_ >= 0) CloseComm(id_);
  }

  // Reads until `expected` characters have come (or 2 s have passed), letting the event loop
  // and the line deliver them.
  std::string readAll(std::size_t expected) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    char buffer[256];
    while (got.size() < expected && std::chrono::steady_clock::now() < end) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
      const int n = ReadComm(id_, buffer, sizeof buffer);
      if (n != 0) got.append(buffer, static_cast<std::size_t>(n < 0 ? -n : n));
    }
    return got;
  }

  int id_{-1};
};

}  // namespace linetest
