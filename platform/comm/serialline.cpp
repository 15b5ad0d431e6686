#include "platform/comm/serialline.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <QSerialPort>

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// Linux numbers the slave sides of pseudo-terminals with these device majors.
constexpr unsigned kFirstPtySlaveMajor = 136;
constexpr unsigned kLastPtySlaveMajor = 143;

// How long a write into a full output queue waits for the device to take characters.
constexpr int kFullQueueWaitMs = 50;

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

UINT kernelQueue(int fd, unsigned long request) {
  int count = 0;
  return fd >= 0 && ioctl(fd, request, &count) == 0 && count > 0 ? static_cast<UINT>(count) : 0;
}

class SerialLine final : public CommLine {
 public:
  explicit SerialLine(UINT outQueueSize) : outQueueSize_(std::max<UINT>(outQueueSize, 1)) {}
  ~SerialLine() override { device_.close(); }

  int open(const std::string& path, UINT inQueueSize) {
    device_.setPortName(QString::fromStdString(path));
    device_.setReadBufferSize(inQueueSize);
    if (!device_.open(QIODevice::ReadWrite)) return openErrorCode(device_.error());
    return 0;
  }

  int applyControlBlock(const DCB& dcb) override {
    if (lost_) return IE_NOPEN;
    const qint32 rate = rateOf(dcb.BaudRate);
    if (rate <= 0) return IE_BAUDRATE;
    if (dcb.ByteSize < 5 || dcb.ByteSize > 8) return IE_BYTESIZE;
    if (dcb.Parity > SPACEPARITY || dcb.StopBits > TWOSTOPBITS) return IE_DEFAULT;

    // A pseudo-terminal carries bytes: the kernel keeps it at eight data bits without parity
    // and refuses any other framing, which means nothing there.
    const bool framingFixed = isPseudoTerminal(device_.handle());
    auto refused = [this, framingFixed](bool applied) {
      device_.clearError();
      return !applied && !framingFixed;
    };
    if (!device_.setBaudRate(rate)) {
      device_.clearError();
      return IE_BAUDRATE;
    }
    if (refused(device_.setDataBits(dataBitsOf(dcb.ByteSize)))) return IE_BYTESIZE;
    if (refused(device_.setParity(parityOf(dcb.Parity))) ||
        refused(device_.setStopBits(dcb.StopBits == ONESTOPBIT ? QSerialPort::OneStop
                                                               : QSerialPort::TwoStop)))
      return IE_DEFAULT;
    device_.setFlowControl(QSerialPort::NoFlowControl);
    device_.clearError();
    if (!applyLineDiscipline(device_.handle(), dcb)) return IE_DEFAULT;
    applyModemLines(device_, dcb);
    return 0;
  }

  int read(char* buffer, int size) override {
    if (lost_ || size <= 0) return 0;
    if (device_.bytesAvailable() == 0) {
      if (hungUp(device_.handle())) {
        markLost();
        return 0;
      }
      device_.waitForReadyRead(0);
    }
    const qint64 count = device_.read(buffer, size);
    collectDeviceError();
    return static_cast<int>(std::max<qint64>(count, 0));
  }

  int write(const char* buffer, int size) override {
    if (lost_) return 0;
    if (device_.bytesToWrite() >= outQueueSize_) device_.waitForBytesWritten(kFullQueueWaitMs);
    const qint64 room = static_cast<qint64>(outQueueSize_) - device_.bytesToWrite();
    const qint64 accepted = room > 0 ? device_.write(buffer, std::min<qint64>(room, size)) : 0;
    device_.flush();
    collectDeviceError();
    return static_cast<int>(std::max<qint64>(accepted, 0));
  }

  int takeErrors() override {
    if (!lost_) collectDeviceError();
    return std::exchange(pendingErrors_, 0);
  }
  bool errorsPending() const override { return pendingErrors_ != 0; }
  bool gone() const override { return lost_; }

  COMSTAT status() override {
    COMSTAT status;
    status.lineGone = lost_;
    if (lost_) return status;
    const int fd = device_.handle();
    status.cbInQue = static_cast<UINT>(device_.bytesAvailable()) + kernelQueue(fd, FIONREAD);
    status.cbOutQue = static_cast<UINT>(device_.bytesToWrite()) + kernelQueue(fd, TIOCOUTQ);
    return status;
  }

  void setBreak(bool on) override {
    if (lost_) return;
    device_.setBreakEnabled(on);
    device_.clearError();
  }

 private:
  // Qt records an I/O error on the device; it becomes a pending error bit of the line.
  void collectDeviceError() {
    switch (device_.error()) {
      case QSerialPort::NoError: return;
      case QSerialPort::ReadError:
      case QSerialPort::WriteError:
      case QSerialPort::ResourceError: pendingErrors_ |= CE_IOE; break;
      default: break;  // settings the device does not support (modem lines on a pty) are no fault
    }
    device_.clearError();
  }

  // The device went away (a USB adapter unplugged, the far end of a pseudo-terminal closed):
  // it is closed, so that its endless hang-up does not keep waking the event loop, and reads
  // and writes fail from then on.
  void markLost() {
    lost_ = true;
    pendingErrors_ |= CE_IOE;
    device_.close();
  }

  QSerialPort device_;
  UINT outQueueSize_{0};
  int pendingErrors_{0};
  bool lost_{false};
};

}  // namespace

OpenedLine OpenSerialLine(const std::string& path, UINT inQueueSize, UINT outQueueSize) {
  if (access(path.c_str(), F_OK) != 0) return {nullptr, IE_BADID};
  if (access(path.c_str(), R_OK | W_OK) != 0) return {nullptr, IE_NOACCESS};
  auto line = std::make_unique<SerialLine>(outQueueSize);
  if (const int error = line->open(path, inQueueSize); error != 0) return {nullptr, error};
  return {std::move(line), 0};
}

}  // namespace platform
