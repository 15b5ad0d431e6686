// A serial device (a UART, a USB modem, a pseudo-terminal) as a comm line, over Qt SerialPort.
#pragma once

#include <string>

#include "platform/comm/commline.h"

namespace platform {

// Opens the device at `path` with driver queues of the given sizes.
OpenedLine OpenSerialLine(const std::string& path, UINT inQueueSize, UINT outQueueSize);

}  // namespace platform
