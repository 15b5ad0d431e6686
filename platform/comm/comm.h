// The communications driver of the programs (OpenComm, SetCommState, ReadComm, WriteComm,
// GetCommError, CloseComm and the break functions), with two kinds of line behind the same
// calls:
//
// - a serial device, over Qt SerialPort: "COM1" to "COM4" (any case) are /dev/ttyS0 to
//   /dev/ttyS3; a name that holds '/' is a device path (a USB modem, or a pseudo-terminal).
//   A device that goes away (a USB adapter pulled out, the other end of a pseudo-terminal
//   closed) is reported once as CE_IOE; from then on it reads nothing and loses what is
//   written, until it is closed and opened again.
// - a network line: "tcp:HOST:PORT" or "telnet:HOST:PORT" (networkline.h). Settings only a
//   serial device has are accepted and change nothing. A connection that ends is a lost
//   carrier: "NO CARRIER" arrives after the last characters, and then the line is gone as a
//   device that went away is.
//
// Reading and writing never block for long: data arrives through the Qt event loop, so a
// program that waits for events (the programs' message loop) wakes up when a character comes
// in. Needs a QCoreApplication.
#pragma once

#include <string>

#include "platform/core/wintypes.h"

// OpenComm's error codes. IE_NOACCESS is this platform's own: the device exists but the user
// may not open it (on Linux typically not being in the group that owns serial devices).
inline constexpr int IE_BADID = -1;
inline constexpr int IE_OPEN = -2;
inline constexpr int IE_NOPEN = -3;
inline constexpr int IE_MEMORY = -4;
inline constexpr int IE_DEFAULT = -5;
inline constexpr int IE_HARDWARE = -10;
inline constexpr int IE_BYTESIZE = -11;
inline constexpr int IE_BAUDRATE = -12;
inline constexpr int IE_NOACCESS = -13;
// Also the platform's own: the far end of a network line did not accept the connection.
inline constexpr int IE_NOCONNECT = -14;

// Speed identifiers. A DCB may also hold a plain rate of bits per second.
inline constexpr UINT CBR_110 = 0xFF10;
inline constexpr UINT CBR_300 = 0xFF11;
inline constexpr UINT CBR_600 = 0xFF12;
inline constexpr UINT CBR_1200 = 0xFF13;
inline constexpr UINT CBR_2400 = 0xFF14;
inline constexpr UINT CBR_4800 = 0xFF15;
inline constexpr UINT CBR_9600 = 0xFF16;
inline constexpr UINT CBR_14400 = 0xFF17;
inline constexpr UINT CBR_19200 = 0xFF18;
inline constexpr UINT CBR_38400 = 0xFF1B;
inline constexpr UINT CBR_56000 = 0xFF1F;
inline constexpr UINT CBR_128000 = 0xFF23;
inline constexpr UINT CBR_256000 = 0xFF27;

inline constexpr BYTE NOPARITY = 0;
inline constexpr BYTE ODDPARITY = 1;
inline constexpr BYTE EVENPARITY = 2;
inline constexpr BYTE MARKPARITY = 3;
inline constexpr BYTE SPACEPARITY = 4;

inline constexpr BYTE ONESTOPBIT = 0;
inline constexpr BYTE ONE5STOPBITS = 1;
inline constexpr BYTE TWOSTOPBITS = 2;

// GetCommError's error bits.
inline constexpr int CE_RXOVER = 0x0001;
inline constexpr int CE_IOE = 0x0400;
inline constexpr int CE_MODE = 0x8000;

// The device control block. Linux serial drivers have no equivalent of the three line-signal
// time-outs, DSR output flow control, DTR input flow control or the XON/XOFF limits; those
// fields are accepted and have no effect. One and a half stop bits are sent as two (a UART does
// 1.5 when set to two with five data bits). RTS/CTS flow covers both directions at once, so
// fOutxCtsFlow or fRtsflow switches it on.
struct DCB {
  int Id{0};
  UINT BaudRate{CBR_19200};
  BYTE ByteSize{8};
  BYTE Parity{NOPARITY};
  BYTE StopBits{ONESTOPBIT};
  UINT RlsTimeout{0};
  UINT CtsTimeout{0};
  UINT DsrTimeout{0};
  bool fBinary{true};
  bool fRtsDisable{false};
  bool fParity{false};
  bool fOutxCtsFlow{false};
  bool fOutxDsrFlow{false};
  bool fDtrDisable{false};
  bool fOutX{false};
  bool fInX{false};
  bool fPeChar{false};
  bool fNull{false};
  bool fChEvt{false};
  bool fDtrflow{false};
  bool fRtsflow{false};
  char XonChar{17};
  char XoffChar{19};
  UINT XonLim{100};
  UINT XoffLim{900};
  char PeChar{0};
  char EofChar{0};
  char EvtChar{0};
  UINT TxDelay{0};
};

struct COMSTAT {
  UINT cbInQue{0};   // characters received and not read yet
  UINT cbOutQue{0};  // characters written and not sent yet
  // The device went away or the connection ended; once the characters still queued are
  // read, nothing more comes.
  bool lineGone{false};
};

// Opens a device with queues of the given sizes; returns its id (0 or more) or an IE_ code.
int OpenComm(const char* deviceName, UINT inQueueSize, UINT outQueueSize);
// Applies a device control block to the open device dcb->Id; 0 or an IE_ code.
int SetCommState(const DCB* dcb);
// Up to `size` received characters; the count, or minus the count when an error is pending
// (GetCommError tells and clears it). An id that is not open reads nothing.
int ReadComm(int id, void* buffer, int size);
// Queues up to `size` characters; the count queued, or minus the count when an error is
// pending. When the output queue is full it waits a moment for room rather than spinning.
// Writing to an id that is not open loses the characters and reports them all as an error.
int WriteComm(int id, const void* buffer, int size);
// The pending error bits (CE_), cleared by the call; fills `status` when it is given.
int GetCommError(int id, COMSTAT* status);
int CloseComm(int id);
int SetCommBreak(int id);
int ClearCommBreak(int id);

namespace platform {

// The device path a port name stands for; empty when the name names no device (or a network
// line).
std::string CommDevicePath(const std::string& deviceName);

}  // namespace platform
