/*
 * Shares a block of memory through a descriptor and sends its filled length as a text line. Map
 * gives a shared view, so what one holder of the descriptor writes there is what another gets from
 * CopyOut. The object tracks its descriptor and its mapping separately, because an attached block
 * is unmapped here but not closed.
 */
#include "readers/common/transferbuffer.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <utility>

namespace readers {

TransferBuffer TransferBuffer::Create(std::size_t bytes) {
  TransferBuffer buffer;
  buffer.fd_ = memfd_create("pilvikko-transfer", MFD_CLOEXEC);
  if (buffer.fd_ < 0) return buffer;
  buffer.owned_ = true;
  // A new memfd has no bytes; growing it supplies the zeros. On failure Release leaves fd_ at -1,
  // which marks the buffer invalid.
  if (ftruncate(buffer.fd_, static_cast<off_t>(bytes)) != 0) buffer.Release();
  return buffer;
}

TransferBuffer TransferBuffer::Attach(int fd) {
  TransferBuffer buffer;
  buffer.fd_ = fd;
  return buffer;
}

TransferBuffer::TransferBuffer(TransferBuffer&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      owned_(std::exchange(other.owned_, false)),
      mapping_(std::exchange(other.mapping_, nullptr)),
      mappedBytes_(std::exchange(other.mappedBytes_, 0)) {}

TransferBuffer& TransferBuffer::operator=(TransferBuffer&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    owned_ = std::exchange(other.owned_, false);
    mapping_ = std::exchange(other.mapping_, nullptr);
    mappedBytes_ = std::exchange(other.mappedBytes_, 0);
  }
  return *this;
}

TransferBuffer::~TransferBuffer() { Release(); }

void TransferBuffer::Release() {
  if (mapping_) munmap(mapping_, mappedBytes_);
  if (owned_ && fd_ >= 0) close(fd_);
  mapping_ = nullptr;
  mappedBytes_ = 0;
  fd_ = -1;
  owned_ = false;
}

std::size_t TransferBuffer::Size() const {
  struct stat info {};
  // A memfd counts as a regular file, while a pipe passed by mistake gives 0, which makes Map
  // refuse it.
  if (fd_ < 0 || fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return static_cast<std::size_t>(info.st_size);
}

// The pages come with the mapping, in one system call rather than one fault each.
BYTE* TransferBuffer::Map(std::size_t bytes) {
  if (mapping_ && mappedBytes_ >= bytes) return mapping_;
  if (bytes == 0 || bytes > Size()) return nullptr;
  // Growing the mapping invalidates pointers from earlier Map calls. Clearing mapping_ before mmap
  // keeps Release from unmapping the old range again if mmap fails.
  if (mapping_) munmap(mapping_, mappedBytes_);
  mapping_ = nullptr;
  void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd_, 0);
  if (mapped == MAP_FAILED) return nullptr;
  mapping_ = static_cast<BYTE*>(mapped);
  mappedBytes_ = bytes;
  return mapping_;
}

// Read straight from the block: the bytes are copied by the system, without mapping them.
bool TransferBuffer::CopyOut(void* into, std::size_t bytes) const {
  auto* out = static_cast<BYTE*>(into);
  std::size_t done = 0;
  while (done < bytes) {
    const ssize_t got = pread(fd_, out + done, bytes - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    // Zero means the block ends before the requested bytes, so a partial copy counts as failure.
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

bool WriteNotice(int fd, DWORD bytes) {
  // The longest line, 4294967295 with its line feed and NUL, takes 12 bytes.
  char line[16];
  const int length = std::snprintf(line, sizeof line, "%u\n", static_cast<unsigned>(bytes));
  ssize_t written = 0;
  do {
    written = write(fd, line, static_cast<std::size_t>(length));
  } while (written < 0 && errno == EINTR);
  return written == length;
}

std::optional<DWORD> ParseNotice(std::string_view received) {
  const auto end = received.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  DWORD bytes = 0;
  const auto [rest, error] = std::from_chars(received.data(), received.data() + end, bytes);
  // A complete but malformed line gives 0, not nullopt: "12x", an empty line and 4294967296 all
  // end the wait as a failure.
  if (error != std::errc() || rest != received.data() + end) return 0;
  return bytes;
}

}  // namespace readers
