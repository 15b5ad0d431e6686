// One open line behind the comm calls. The calls keep the driver's meaning for every kind of
// line: a serial device (serialline.h) or a network connection (networkline.h).
#pragma once

#include <memory>

#include "platform/comm/comm.h"

namespace platform {

class CommLine {
 public:
  virtual ~CommLine() = default;

  // 0 or an IE_ code.
  virtual int applyControlBlock(const DCB& dcb) = 0;
  // Up to `size` received characters; 0 when none wait (or the line is gone).
  virtual int read(char* buffer, int size) = 0;
  // Takes up to `size` characters for sending; fewer when the output queue is full.
  virtual int write(const char* buffer, int size) = 0;
  // The pending CE_ bits, cleared.
  virtual int takeErrors() = 0;
  virtual bool errorsPending() const = 0;
  // The device went away or the connection ended: nothing arrives and nothing is sent until
  // the line is closed and opened again.
  virtual bool gone() const = 0;
  virtual COMSTAT status() = 0;
  virtual void setBreak(bool on) = 0;
};

// A line that opened, or the IE_ code of why it did not.
struct OpenedLine {
  std::unique_ptr<CommLine> line;
  int error{0};
};

}  // namespace platform
