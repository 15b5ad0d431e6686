// The serial devices a user may choose as the modem's port besides COM1 to COM4.
#pragma once

#include <string>
#include <vector>

namespace kivaro {

// Of the device paths given, those of serial ports (/dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*),
// sorted.
std::vector<std::string> SerialDeviceChoices(const std::vector<std::string>& devicePaths);

// The serial devices of this machine, as Qt SerialPort finds them.
std::vector<std::string> SerialDevicesOfThisMachine();

}  // namespace kivaro
