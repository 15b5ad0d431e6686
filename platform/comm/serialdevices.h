// The serial devices of this machine, for choosing a modem's line.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The devices Qt SerialPort finds, USB and ACM devices first (a modem plugged in is the likeliest
// line), then the built-in ports; each group in its natural order (ttyS2 before ttyS10).
std::vector<std::string> SerialDevicePaths();

// The Port value that names `path` in TELVARI.INI: "COM1" to "COM4" for /dev/ttyS0 to
// /dev/ttyS3, which every program and dialog knows by those names, the path for any other.
std::string PortNameForDevice(const std::string& path);

}  // namespace platform
