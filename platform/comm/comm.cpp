#include "platform/comm/comm.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <QSerialPort>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <utility>

namespace {

// Linux numbers the slave sides of pseudo-terminals with these device majors.
constexpr unsigned kFirstPtySlaveMajor = 136;
constexpr unsigned kLastPtySlaveMajor = 143;

// How long a write into a full output queue waits for the device to take characters.
constexpr int kFullQueueWaitMs = 50;

struct OpenPort {
  QSerialPort device;
  std::string path;
  UINT outQueueSize{0};
  int pendingErrors{0};
  // The device went away (a USB adapter unplugged, the far end of a pseudo-terminal
  // closed): it is closed, so that its endless hang-up does not keep waking the event loop,
  // and reads and writes fail from then on.
  bool lost{false};
};

std::map<int, std::unique_ptr<OpenPort>>& openPorts() {
  static std::map<int, std::unique_ptr<OpenPort>> ports;
  return ports;
}

OpenPort* findPort(int id) {
  auto found = openPorts().find(id);
  return found == openPorts().end() ? nullptr : found->second.get();
}

struct SpeedEntry {
  UINT identifier{0};
  qint32 rate{0};
};

// CBR_56000 has always driven ports at 57600 bits per second, the rate serial drivers offer.
constexpr SpeedEntry kSpeeds[] = {
    {CBR_110, 110},       {CBR_300, 300},         {CBR_600, 600},     {CBR_1200, 1200},
    {CBR_2400, 2400},     {CBR_4800, 4800},       {CBR_9600, 9600},   {CBR_14400, 14400},
    {CBR_19200, 19200},   {CBR_38400, 38400},     {CBR_56000, 57600}, {CBR_128000, 128000},
    {CBR_256000, 256000},
};

qint32 rateOf(UINT baudRate) {
  for (const SpeedEntry& entry : kSpeeds)
    if (entry.identifier == baudRate) return entry.rate;
  return baudRate < CBR_110 ? static_cast<qint32>(baudRate) : 0;
}

int openErrorCode(QSerialPort::SerialPortError error) {
  switch (error) {
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::UnsupportedOperationError: return IE_BADID;
    case QSerialPort::PermissionError: return IE_HARDWARE;
    case QSerialPort::OpenError: return IE_OPEN;
    default: return -100;  // no code of the driver fits; shown as an unknown error
  }
}

// Qt records an I/O error on the device; it becomes a pending error bit of the port.
void collectDeviceError(OpenPort& port) {
  switch (port.device.error()) {
    case QSerialPort::NoError: return;
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::ResourceError: port.pendingErrors |= CE_IOE; break;
    default: break;  // settings the device does not support (modem lines on a pty) are no fault
  }
  port.device.clearError();
}

QSerialPort::DataBits dataBitsOf(BYTE size) { return static_cast<QSerialPort::DataBits>(size); }

QSerialPort::Parity parityOf(BYTE parity) {
  switch (parity) {
    case ODDPARITY: return QSerialPort::OddParity;
    case EVENPARITY: return QSerialPort::EvenParity;
    case MARKPARITY: return QSerialPort::MarkParity;
    case SPACEPARITY: return QSerialPort::SpaceParity;
    default: return QSerialPort::NoParity;
  }
}

// Flow control and input parity checking are set on the terminal attributes directly: Qt offers
// only one kind of flow control at a time and no separate XON/XOFF directions or characters.
bool applyLineDiscipline(int fd, const DCB& dcb) {
  termios attributes{};
  if (tcgetattr(fd, &attributes) != 0) return false;
  auto setFlag = [](tcflag_t& flags, tcflag_t flag, bool on) {
    flags = on ? (flags | flag) : (flags & ~flag);
  };
  setFlag(attributes.c_cflag, CRTSCTS, dcb.fOutxCtsFlow || dcb.fRtsflow);
  setFlag(attributes.c_iflag, IXON, dcb.fOutX);
  setFlag(attributes.c_iflag, IXOFF, dcb.fInX);
  setFlag(attributes.c_iflag, INPCK, dcb.fParity);
  attributes.c_cc[VSTART] = static_cast<cc_t>(dcb.XonChar);
  attributes.c_cc[VSTOP] = static_cast<cc_t>(dcb.XoffChar);
  return tcsetattr(fd, TCSANOW, &attributes) == 0;
}

// Without RTS/CTS flow the two modem lines follow the block; a device without modem lines
// (a pseudo-terminal) refuses, which changes nothing.
void applyModemLines(QSerialPort& device, const DCB& dcb) {
  device.setDataTerminalReady(!dcb.fDtrDisable);
  if (!(dcb.fOutxCtsFlow || dcb.fRtsflow)) device.setRequestToSend(!dcb.fRtsDisable);
  device.clearError();
}

bool isPseudoTerminal(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) return false;
  const unsigned deviceMajor = major(info.st_rdev);
  return deviceMajor >= kFirstPtySlaveMajor && deviceMajor <= kLastPtySlaveMajor;
}

// A device that reports a hang-up with nothing left to read is gone.
bool hungUp(int fd) {
  pollfd device{fd, POLLIN, 0};
  if (poll(&device, 1, 0) <= 0 || !(device.revents & (POLLHUP | POLLERR | POLLNVAL))) return false;
  int waiting = 0;
  return ioctl(fd, FIONREAD, &waiting) != 0 || waiting == 0;
}

void markLost(OpenPort& port) {
  port.lost = true;
  port.pendingErrors |= CE_IOE;
  port.device.close();
}

UINT kernelQueue(int fd, unsigned long request) {
  int count = 0;
  return fd >= 0 && ioctl(fd, request, &count) == 0 && count > 0 ? static_cast<UINT>(count) : 0;
}

}  // namespace

namespace platform {

std::string CommDevicePath(const std::string& deviceName) {
  if (deviceName.find('/') != std::string::npos) return deviceName;
  std::string upper = deviceName;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (upper.size() == 4 && upper.compare(0, 3, "COM") == 0 && upper[3] >= '1' && upper[3] <= '4')
    return std::string("/dev/ttyS") + static_cast<char>(upper[3] - 1);
  return {};
}

}  // namespace platform

int OpenComm(const char* deviceName, UINT inQueueSize, UINT outQueueSize) {
  const std::string path = platform::CommDevicePath(deviceName ? deviceName : "");
  if (path.empty()) return IE_BADID;
  for (const auto& [id, port] : openPorts())
    if (port->path == path) return IE_OPEN;
  if (access(path.c_str(), F_OK) != 0) return IE_BADID;
  if (access(path.c_str(), R_OK | W_OK) != 0) return IE_NOACCESS;

  auto port = std::make_unique<OpenPort>();
  port->path = path;
  port->outQueueSize = std::max<UINT>(outQueueSize, 1);
  port->device.setPortName(QString::fromStdString(path));
  port->device.setReadBufferSize(inQueueSize);
  if (!port->device.open(QIODevice::ReadWrite)) return openErrorCode(port->device.error());
  int id = 0;
  while (openPorts().count(id)) ++id;
  openPorts()[id] = std::move(port);
  return id;
}

int SetCommState(const DCB* dcb) {
  OpenPort* port = dcb ? findPort(dcb->Id) : nullptr;
  if (!port || port->lost) return IE_NOPEN;
  const qint32 rate = rateOf(dcb->BaudRate);
  if (rate <= 0) return IE_BAUDRATE;
  if (dcb->ByteSize < 5 || dcb->ByteSize > 8) return IE_BYTESIZE;
  if (dcb->Parity > SPACEPARITY || dcb->StopBits > TWOSTOPBITS) return IE_DEFAULT;

  QSerialPort& device = port->device;
  // A pseudo-terminal carries bytes: the kernel keeps it at eight data bits without parity
  // and refuses any other framing, which means nothing there.
  const bool framingFixed = isPseudoTerminal(device.handle());
  auto refused = [&device, framingFixed](bool applied) {
    device.clearError();
    return !applied && !framingFixed;
  };
  if (!device.setBaudRate(rate)) {
    device.clearError();
    return IE_BAUDRATE;
  }
  if (refused(device.setDataBits(dataBitsOf(dcb->ByteSize)))) return IE_BYTESIZE;
  if (refused(device.setParity(parityOf(dcb->Parity))) ||
      refused(device.setStopBits(dcb->StopBits == ONESTOPBIT ? QSerialPort::OneStop
                                                             : QSerialPort::TwoStop)))
    return IE_DEFAULT;
  device.setFlowControl(QSerialPort::NoFlowControl);
  device.clearError();
  if (!applyLineDiscipline(device.handle(), *dcb)) return IE_DEFAULT;
  applyModemLines(device, *dcb);
  return 0;
}

int ReadComm(int id, void* buffer, int size) {
  OpenPort* port = findPort(id);
  if (!port || size <= 0) return 0;
  QSerialPort& device = port->device;
  if (port->lost) return 0;
  if (device.bytesAvailable() == 0) {
    if (hungUp(device.handle())) {
      markLost(*port);
      return 0;
    }
    device.waitForReadyRead(0);
  }
  const qint64 count = std::max<qint64>(device.read(static_cast<char*>(buffer), size), 0);
  collectDeviceError(*port);
  return port->pendingErrors ? -static_cast<int>(count) : static_cast<int>(count);
}

int WriteComm(int id, const void* buffer, int size) {
  OpenPort* port = findPort(id);
  if (!port || port->lost) return -std::max(size, 0);
  if (size <= 0) return 0;
  QSerialPort& device = port->device;
  if (device.bytesToWrite() >= port->outQueueSize) device.waitForBytesWritten(kFullQueueWaitMs);
  const qint64 room = static_cast<qint64>(port->outQueueSize) - device.bytesToWrite();
  const qint64 accepted = room > 0 ? device.write(static_cast<const char*>(buffer),
                                                  std::min<qint64>(room, size))
                                   : 0;
  device.flush();
  collectDeviceError(*port);
  const int count = static_cast<int>(std::max<qint64>(accepted, 0));
  return port->pendingErrors ? -count : count;
}

int GetCommError(int id, COMSTAT* status) {
  OpenPort* port = findPort(id);
  if (!port) {
    if (status) *status = COMSTAT{};
    return CE_MODE;
  }
  if (!port->lost) collectDeviceError(*port);
  if (status && port->lost) {
    *status = COMSTAT{};
  } else if (status) {
    const int fd = port->device.handle();
    status->cbInQue = static_cast<UINT>(port->device.bytesAvailable()) + kernelQueue(fd, FIONREAD);
    status->cbOutQue = static_cast<UINT>(port->device.bytesToWrite()) + kernelQueue(fd, TIOCOUTQ);
  }
  return std::exchange(port->pendingErrors, 0);
}

int CloseComm(int id) {
  auto found = openPorts().find(id);
  if (found == openPorts().end()) return IE_NOPEN;
  found->second->device.close();
  openPorts().erase(found);
  return 0;
}

int SetCommBreak(int id) {
  OpenPort* port = findPort(id);
  if (!port) return IE_NOPEN;
  port->device.setBreakEnabled(true);
  port->device.clearError();
  return 0;
}

int ClearCommBreak(int id) {
  OpenPort* port = findPort(id);
  if (!port) return IE_NOPEN;
  port->device.setBreakEnabled(false);
  port->device.clearError();
  return 0;
}
