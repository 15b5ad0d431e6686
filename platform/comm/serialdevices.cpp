/*
 * Lists the serial devices Qt finds in a fixed order for choosing from, and turns a built-in
 * port's path into its COM name.
 */
#include "platform/comm/serialdevices.h"

#include <algorithm>

#include <QCollator>
#include <QSerialPortInfo>

namespace platform {

namespace {

constexpr const char* kBuiltInPrefix = "/dev/ttyS";
constexpr int kComPorts = 4;

bool isBuiltIn(const std::string& path) { return path.starts_with(kBuiltInPrefix); }

}  // namespace

std::vector<std::string> SerialDevicePaths() {
  std::vector<std::string> paths;
  for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
    paths.push_back(port.systemLocation().toStdString());
  QCollator natural;
  natural.setNumericMode(true);
  std::sort(paths.begin(), paths.end(), [&natural](const std::string& a, const std::string& b) {
    // Pairs from different groups are settled before names are compared, so /dev/ttyUSB0 precedes
    // /dev/ttyS0.
    if (isBuiltIn(a) != isBuiltIn(b)) return !isBuiltIn(a);
    return natural.compare(QString::fromStdString(a), QString::fromStdString(b)) < 0;
  });
  return paths;
}

std::string PortNameForDevice(const std::string& path) {
  // substr throws when it starts past the end, so a path shorter than the prefix is clamped to an
  // empty view.
  const std::string_view number = std::string_view(path).substr(std::min(path.size(), std::string(kBuiltInPrefix).size()));
  // /dev/ttyS3 gives COM4, while ttyS4 and ttyS10 keep their path.
  if (isBuiltIn(path) && number.size() == 1 && number[0] >= '0' && number[0] < '0' + kComPorts)
    return "COM" + std::string(1, static_cast<char>(number[0] + 1));
  return path;
}

}  // namespace platform
