#include "orviko/frames/framereadahead.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/core/globalmem.h"
#include "platform/core/messages.h"

namespace {

constexpr unsigned kMostThreads = 4;
// How far ahead of the file taken the threads read: enough to keep each busy, little enough
// that a load cancelled early has not read much in vain.
constexpr std::size_t kFilesAheadPerThread = 2;
// While the file taken is being read, the window thread looks up this often to dispatch.
constexpr auto kLookUp = std::chrono::milliseconds(1);

}  // namespace

// The cores this process may run on (as taskset or a container allow), not all the machine has.
unsigned FrameReadAhead::DefaultThreads() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  const int cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
  return cores >= 2 ? std::min(static_cast<unsigned>(cores), kMostThreads) : 0;
}

FrameReadAhead::FrameReadAhead(unsigned threads) : threadCount_(threads) {}

FrameReadAhead::~FrameReadAhead() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  for (File& file : files_) GlobalFree(file.read.block);
}

void FrameReadAhead::Add(const std::string& path) {
  File file{path, {ReaderPluginCache::Process().ForFile(path.c_str())}};
  const bool ahead = threadCount_ > 0 && file.read.reader.entry && file.read.reader.severalAtOnce;
  file.state = ahead ? State::Waiting : State::ReadWhenTaken;
  {
    const std::lock_guard lock(mutex_);
    files_.push_back(std::move(file));
  }
  if (ahead && threads_.empty())
    for (unsigned i = 0; i < threadCount_; ++i) threads_.emplace_back([this] { readFiles(); });
  changed_.notify_one();
}

ImageRead FrameReadAhead::Take() {
  DispatchPendingMessages();
  std::unique_lock lock(mutex_);
  const std::size_t index = taken_++;
  changed_.notify_all();  // one more may be read ahead now
  // Not yet begun: no thread was free, so the window thread reads it, as it would have anyway.
  if (files_[index].state == State::Waiting) files_[index].state = State::ReadWhenTaken;
  if (files_[index].state == State::ReadWhenTaken) {
    ImageRead read = std::exchange(files_[index].read, {});
    const std::string path = files_[index].path;
    lock.unlock();
    if (read.reader.entry) read.block = read.reader.entry(path.c_str());
    return read;
  }
  while (files_[index].state != State::Read) {
    lock.unlock();
    DispatchPendingMessages();
    lock.lock();
    changed_.wait_for(lock, kLookUp, [this, index] { return files_[index].state == State::Read; });
  }
  return std::exchange(files_[index].read, {});
}

bool FrameReadAhead::nextToRead(std::size_t& index) const {
  const std::size_t end = std::min(files_.size(), taken_ + kFilesAheadPerThread * threadCount_);
  for (std::size_t i = taken_; i < end; ++i) {
    if (files_[i].state == State::Waiting) {
      index = i;
      return true;
    }
  }
  return false;
}

void FrameReadAhead::readFiles() {
  std::unique_lock lock(mutex_);
  while (true) {
    std::size_t index = 0;
    changed_.wait(lock, [&] { return stopping_ || nextToRead(index); });
    if (stopping_) return;
    File& file = files_[index];
    file.state = State::Reading;
    const std::string path = file.path;
    const ReadImageFileProc entry = file.read.reader.entry;
    lock.unlock();
    HGLOBAL block = entry(path.c_str());
    lock.lock();
    files_[index].read.block = block;
    files_[index].state = State::Read;
    changed_.notify_all();
  }
}
