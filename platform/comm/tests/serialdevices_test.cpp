// The serial devices offered for a modem's line, and the names TELVARI.INI knows them by.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/comm/serialdevices.h"

namespace platform {
namespace {

TEST(SerialDevices, BuiltInPortsAreComNamesEveryOtherDeviceItsPath) {
  // COM numbers run one above the ttyS number and stop at COM4, so ttyS3 and ttyS4 stand on either
  // side of the edge; ttyS10 catches a match on the first digit alone.
  const std::pair<const char*, const char*> cases[] = {
      {"/dev/ttyS0", "COM1"},          {"/dev/ttyS3", "COM4"},
      {"/dev/ttyS4", "/dev/ttyS4"},    {"/dev/ttyS10", "/dev/ttyS10"},
      {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"/dev/ttyACM1", "/dev/ttyACM1"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(PortNameForDevice(path), name) << path;
}

TEST(SerialDevices, ListedDevicesExistAndPluggedInOnesComeFirst) {
  const std::vector<std::string> devices = SerialDevicePaths();
  // Turns true at the first built-in port and stays so; an empty list passes, so no serial
  // hardware is needed.
  bool builtInSeen = false;
  for (const std::string& device : devices) {
    EXPECT_TRUE(std::filesystem::exists(device)) << device;
    const bool builtIn = device.starts_with("/dev/ttyS");
    EXPECT_FALSE(builtInSeen && !builtIn) << device << " after a built-in port";
    builtInSeen = builtInSeen || builtIn;
  }
}

}  // namespace
}  // namespace platform
