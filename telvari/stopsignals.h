// SIGTERM, SIGHUP and SIGINT as a close request on the message loop.
#pragma once

#include <functional>

#include <QSocketNotifier>

namespace telvari {

class StopSignals {
 public:
  explicit StopSignals(std::function<void()> onStop);
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  std::function<void()> onStop_;
  QSocketNotifier* notifier_{nullptr};
};

}  // namespace telvari
