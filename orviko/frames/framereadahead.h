// The image files of a series load, read ahead on other cores while the window thread takes
// the ones before them in order: it shows their progress, reports what went wrong, merges the
// layers and asks about damaged files exactly as if it had read each file itself just then.
//
// Only files whose reader may read several at once go to the other threads, a few files ahead
// of the one taken; the others are read when taken, on the window thread, as without reading
// ahead. The readers' regular points dispatch nothing on the other threads (windows belong to
// the window thread), so taking a file is a regular point of its own.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "orviko/frames/framebitmap.h"

class FrameReadAhead {
 public:
  // With `threads` 0, every file is read when taken.
  explicit FrameReadAhead(unsigned threads = DefaultThreads());
  // Files read but not taken (a load ended early) are freed; reads under way are waited for.
  ~FrameReadAhead();
  FrameReadAhead(const FrameReadAhead&) = delete;
  FrameReadAhead& operator=(const FrameReadAhead&) = delete;

  // Adds the next file to read; its reader is found (and loaded) here, on the window thread.
  void Add(const std::string& path);
  // The next file in the order added, once read; while it is being read, pending messages are
  // dispatched. There must be one left.
  ImageRead Take();

  // One thread per core that the process may use, at most four; none on a single core.
  static unsigned DefaultThreads();

 private:
  enum class State { Waiting, Reading, Read, ReadWhenTaken };
  struct File {
    std::string path;
    ImageRead read;
    State state{State::Waiting};
  };

  void readFiles();
  bool nextToRead(std::size_t& index) const;

  const unsigned threadCount_;
  std::vector<File> files_;
  std::size_t taken_{0};
  bool stopping_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::thread> threads_;
};
