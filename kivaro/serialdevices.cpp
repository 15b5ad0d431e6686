/*
 * Picks the serial ports out of a list of device paths; the list comes either from the caller or
 * from Qt's port search, and both go through the same filter.
 */
#include "kivaro/serialdevices.h"

#include <QSerialPortInfo>

#include <algorithm>

namespace kivaro {

namespace {

// UARTs, USB serial adapters and USB modems. Pseudo-terminals and virtual consoles are no
// modem's port.
constexpr const char* kSerialPrefixes[] = {"/dev/ttyS", "/dev/ttyUSB", "/dev/ttyACM"};

bool isSerialDevice(const std::string& path) {
  return std::any_of(std::begin(kSerialPrefixes), std::end(kSerialPrefixes), [&path](const std::string& prefix) {
    // The path must be longer than the prefix: "/dev/ttyS0" passes, "/dev/ttyS" alone does not.
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
  });
}

}  // namespace

std::vector<std::string> SerialDeviceChoices(const std::vector<std::string>& devicePaths) {
  std::vector<std::string> choices;
  for (const std::string& path : devicePaths)
    if (isSerialDevice(path)) choices.push_back(path);
  // std::unique drops only neighbouring duplicates, so sorting comes first. The order is by text:
  // ttyS10 stands before ttyS2.
  std::sort(choices.begin(), choices.end());
  choices.erase(std::unique(choices.begin(), choices.end()), choices.end());
  return choices;
}

std::vector<std::string> SerialDevicesOfThisMachine() {
  std::vector<std::string> paths;
  for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
    paths.push_back(port.systemLocation().toStdString());
  return SerialDeviceChoices(paths);
}

}  // namespace kivaro
