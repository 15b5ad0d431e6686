/*
 * Maps small integer ids to open lines and forwards each call to the line behind its id. OpenComm
 * chooses a network or a serial line from the name, and the table owns the line until CloseComm
 * erases it. Calls on an unknown id return an error value or, for reading, nothing.
 */
#include "platform/comm/comm.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <utility>

#include "platform/comm/commline.h"
#include "platform/comm/networkline.h"
#include "platform/comm/serialline.h"

namespace {

struct OpenPort {
  std::string name;  // the device path or the network name, to refuse a second opening
  std::unique_ptr<platform::CommLine> line;
};

std::map<int, OpenPort>& openPorts() {
  static std::map<int, OpenPort> ports;
  return ports;
}

// The pointer is borrowed from the table and is valid only until CloseComm erases the entry.
platform::CommLine* findLine(int id) {
  auto found = openPorts().find(id);
  return found == openPorts().end() ? nullptr : found->second.line.get();
}

std::string lowerAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The line a port name stands for, and the name that identifies it among the open ones.
platform::OpenedLine openLine(const std::string& deviceName, UINT inQueueSize, UINT outQueueSize,
                              std::string& identity) {
  if (platform::IsNetworkPortName(deviceName)) {
    const auto address = platform::ParseNetworkPortName(deviceName);
    if (!address) return {nullptr, IE_BADID};
    // Case is folded so that "TCP:Host:23" and "tcp:host:23" count as the same line.
    identity = lowerAscii(deviceName);
    for (const auto& [id, port] : openPorts())
      if (port.name == identity) return {nullptr, IE_OPEN};
    return platform::OpenNetworkLine(*address, inQueueSize, outQueueSize);
  }
  // Comparing paths rather than names makes "COM2" and "/dev/ttyS1" collide, so the second opening
  // gets IE_OPEN.
  identity = platform::CommDevicePath(deviceName);
  if (identity.empty()) return {nullptr, IE_BADID};
  for (const auto& [id, port] : openPorts())
    if (port.name == identity) return {nullptr, IE_OPEN};
  return platform::OpenSerialLine(identity, inQueueSize, outQueueSize);
}

}  // namespace

namespace platform {

std::string CommDevicePath(const std::string& deviceName) {
  // Tested before the slash, so a network name that holds one is not taken for a device path.
  if (IsNetworkPortName(deviceName)) return {};
  if (deviceName.find('/') != std::string::npos) return deviceName;
  std::string upper = deviceName;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  // Ports count from 1 and devices from 0: for "COM1", '1' - 1 is '0', giving /dev/ttyS0. "COM5"
  // falls through to the empty result.
  if (upper.size() == 4 && upper.compare(0, 3, "COM") == 0 && upper[3] >= '1' && upper[3] <= '4')
    return std::string("/dev/ttyS") + static_cast<char>(upper[3] - 1);
  return {};
}

}  // namespace platform

int OpenComm(const char* deviceName, UINT inQueueSize, UINT outQueueSize) {
  std::string identity;
  // A null name is treated as an empty one and ends in IE_BADID.
  platform::OpenedLine opened = openLine(deviceName ? deviceName : "", inQueueSize, outQueueSize, identity);
  if (!opened.line) return opened.error;
  // Takes the lowest free id: with 0 and 2 open the next is 1, so ids of closed lines are reused.
  int id = 0;
  while (openPorts().count(id)) ++id;
  openPorts()[id] = OpenPort{identity, std::move(opened.line)};
  return id;
}

int SetCommState(const DCB* dcb) {
  platform::CommLine* line = dcb ? findLine(dcb->Id) : nullptr;
  if (!line || line->gone()) return IE_NOPEN;
  return line->applyControlBlock(*dcb);
}

int ReadComm(int id, void* buffer, int size) {
  platform::CommLine* line = findLine(id);
  // Unlike writing, reading does not test gone(), so characters that arrived before the line ended
  // can still be fetched.
  if (!line) return 0;
  const int count = line->read(static_cast<char*>(buffer), size);
  // Five characters with an error pending give -5, and the buffer still holds all five. A count of
  // zero looks the same either way, so only GetCommError reveals the error then.
  return line->errorsPending() ? -count : count;
}

int WriteComm(int id, const void* buffer, int size) {
  platform::CommLine* line = findLine(id);
  // Everything is reported lost; the clamp keeps a negative size from turning into a positive
  // count.
  if (!line || line->gone()) return -std::max(size, 0);
  if (size <= 0) return 0;
  const int count = line->write(static_cast<const char*>(buffer), size);
  return line->errorsPending() ? -count : count;
}

int GetCommError(int id, COMSTAT* status) {
  platform::CommLine* line = findLine(id);
  if (!line) {
    if (status) *status = COMSTAT{};
    return CE_MODE;
  }
  // Clears the pending bits even when no status is asked for.
  const int errors = line->takeErrors();
  if (status) *status = line->status();
  return errors;
}

int CloseComm(int id) {
  auto found = openPorts().find(id);
  if (found == openPorts().end()) return IE_NOPEN;
  // Erasing destroys the line through its unique_ptr and frees the id.
  openPorts().erase(found);
  return 0;
}

int SetCommBreak(int id) {
  platform::CommLine* line = findLine(id);
  if (!line) return IE_NOPEN;
  // A network line ignores this but still reports success.
  line->setBreak(true);
  return 0;
}

int ClearCommBreak(int id) {
  platform::CommLine* line = findLine(id);
  if (!line) return IE_NOPEN;
  line->setBreak(false);
  return 0;
}
