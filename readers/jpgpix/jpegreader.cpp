#include "readers/jpgpix/jpegreader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/core/messages.h"
#include "platform/core/tasks.h"
#include "readers/common/globalbuffer.h"
#include "readers/common/readerlog.h"
#include "readers/common/transferbuffer.h"

namespace jpgpix {

namespace {

constexpr const char* kCommandFormat = "JPGCONV.EXE %s %s %u %u";
constexpr DWORD kSmallestResult = 11;
// While it waits, the reader keeps the caller's windows alive this often.
constexpr int kPumpIntervalMs = 10;

// The read end of the notice channel and the write end JPGCONV inherits.
class NoticeChannel {
 public:
  NoticeChannel() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
  }
  ~NoticeChannel() {
    CloseWriteEnd();
    if (readEnd_ >= 0) close(readEnd_);
  }
  NoticeChannel(const NoticeChannel&) = delete;
  NoticeChannel& operator=(const NoticeChannel&) = delete;

  bool IsOpen() const { return readEnd_ >= 0; }
  int WriteEnd() const { return writeEnd_; }
  void CloseWriteEnd() {
    if (writeEnd_ >= 0) close(writeEnd_);
    writeEnd_ = -1;
  }

  // Waits, dispatching the caller's messages, for JPGCONV's notice: nullopt when the channel
  // closes (JPGCONV has ended) without a whole notice line, as when it crashed or was killed,
  // or when the program is asked to end first.
  std::optional<DWORD> WaitForNotice() {
    while (received_.find('\n') == std::string::npos && ReadSome()) {
    }
    return readers::ParseNotice(received_);
  }
  // Waits, dispatching the caller's messages, until the channel has closed (JPGCONV has ended)
  // or the program is asked to end.
  void WaitForEnd() {
    while (ReadSome()) {
    }
  }

 private:
  // What is there within one pump interval; false once the channel has closed or the program
  // is to end.
  bool ReadSome() {
    DispatchPendingMessages();
    if (QuitRequested()) return false;
    pollfd ready{readEnd_, POLLIN, 0};
    const int events = poll(&ready, 1, kPumpIntervalMs);
    if (events < 0) return errno == EINTR;
    if (events == 0) return true;
    char bytes[64];
    const ssize_t got = read(readEnd_, bytes, sizeof bytes);
    if (got < 0) return errno == EINTR;
    received_.append(bytes, static_cast<std::size_t>(got));
    return got > 0;
  }

  int readEnd_{-1};
  int writeEnd_{-1};
  std::string received_;
};

void SetInherited(int fd, bool inherited) {
  const int flags = fcntl(fd, F_GETFD);
  if (flags >= 0) fcntl(fd, F_SETFD, inherited ? flags & ~FD_CLOEXEC : flags | FD_CLOEXEC);
}

// Starts JPGCONV with the two descriptors inheritable for just that start, so no other program
// started later holds them.
HTASK StartConverter(const char* path, const readers::TransferBuffer& transfer, NoticeChannel& channel) {
  const std::string command = readers::FormatText(kCommandFormat, path, kLogName,
                                                  static_cast<unsigned>(transfer.fd()),
                                                  static_cast<unsigned>(channel.WriteEnd()));
  SetInherited(transfer.fd(), true);
  SetInherited(channel.WriteEnd(), true);
  const HTASK task = StartProgram(command, SW_SHOWNORMAL);
  SetInherited(transfer.fd(), false);
  channel.CloseWriteEnd();
  return task;
}

// The channel closes when JPGCONV exits; what is left is collecting its exit, a matter of
// microseconds.
void AwaitExit(HTASK task) {
  while (IsTaskRunning(task) && !QuitRequested()) {
    DispatchPendingMessages();
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

}  // namespace

// The image is copied out as soon as its size has come, while JPGCONV finishes and ends; the
// result is handed over only once JPGCONV has ended, so that its log is complete. A program
// that is to end waits for nothing: no JPGCONV is started, and one under way is left to end by
// itself, its image given only when it had come already.
HGLOBAL ReadJpegFile(const char* path) {
  if (QuitRequested()) return nullptr;
  NoticeChannel channel;
  if (!channel.IsOpen()) return nullptr;
  const readers::TransferBuffer transfer = readers::TransferBuffer::Create(readers::kTransferBufferBytes);
  const std::size_t capacity = transfer.Size();
  if (capacity == 0) return nullptr;
  const HTASK task = StartConverter(path, transfer, channel);
  if (task <= HANDLE_ERROR_LIMIT) return nullptr;
  const std::optional<DWORD> size = channel.WaitForNotice();
  readers::GlobalBuffer result;
  // The size comes from another program: one beyond the buffer is no image either.
  if (size && *size >= kSmallestResult && *size <= capacity) {
    result = readers::GlobalBuffer(*size);
    if (result && !transfer.CopyOut(result.data(), *size)) result = readers::GlobalBuffer();
  }
  channel.WaitForEnd();
  AwaitExit(task);
  ForgetTask(task);
  return result.Release();
}

}  // namespace jpgpix
