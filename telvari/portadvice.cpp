/*
 * Turns a failed port set-up into one sentence of advice for the user. The form of the port name
 * picks the network or the serial branch; each first resolves the name, then maps the error code
 * to a text. Nothing is opened or kept between calls.
 */
#include "telvari/portadvice.h"

#include <sys/stat.h>

#include "platform/comm/comm.h"
#include "platform/comm/networkline.h"
#include "telvari/texts.h"

namespace telvari {

namespace {

// A device as the user knows it from Kivaro and as the system names it: "/dev/ttyS0 (COM1)".
std::string deviceDescription(const std::string& portName, const std::string& path) {
  return path == portName ? path : path + " (" + portName + ")";
}

std::string networkAdvice(const std::string& portName, int openError) {
  const auto address = platform::ParseNetworkPortName(portName);
  // Leaves before the switch, whose first cases read the host and port through `address`.
  if (!address) return FormatText(TextId::AdviceUnknownPortName, portName.c_str());
  switch (openError) {
    case IE_BADID: return FormatText(TextId::AdviceUnknownHost, address->host.c_str());
    case IE_NOCONNECT:
      return FormatText(TextId::AdviceNoConnection, address->host.c_str(), address->port.c_str());
    case IE_OPEN: return FormatText(TextId::AdviceInUse, portName.c_str());
    case 0: return FormatText(TextId::AdviceSettingsRefused, portName.c_str());
    default: return FormatText(TextId::AdviceCheckPort, portName.c_str());
  }
}

std::string serialAdvice(const std::string& portName, int openError) {
  const std::string path = platform::CommDevicePath(portName);
  // Without a path there is nothing to describe or look up: COM9 would come out as " (COM9)".
  if (path.empty()) return FormatText(TextId::AdviceUnknownPortName, portName.c_str());
  const std::string device = deviceDescription(portName, path);
  struct stat info {};
  // stat follows symbolic links, so a link whose target is gone counts as no device.
  const bool exists = stat(path.c_str(), &info) == 0;
  switch (openError) {
    // One code covers two causes, told apart by whether the path exists: something there that is
    // no serial device, or nothing at all.
    case IE_BADID:
      return exists ? FormatText(TextId::AdviceNotASerialDevice, device.c_str())
                    : FormatText(TextId::AdviceNoDevice, device.c_str());
    case IE_NOACCESS: return FormatText(TextId::AdviceNoAccess, device.c_str());
    case IE_OPEN:
    case IE_HARDWARE: return FormatText(TextId::AdviceInUse, device.c_str());
    case 0: return FormatText(TextId::AdviceSettingsRefused, device.c_str());
    default: return FormatText(TextId::AdviceCheckPort, device.c_str());
  }
}

}  // namespace

std::string PortSetupAdvice(const std::string& portName, int openError) {
  return platform::IsNetworkPortName(portName) ? networkAdvice(portName, openError)
                                               : serialAdvice(portName, openError);
}

}  // namespace telvari
