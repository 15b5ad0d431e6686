// VERKKOHAKU.LOG in the data directory, and the same lines on standard output: what each
// fetch did, one line each, with the time. The log is held to a bound: when it has grown
// past it, its oldest lines are dropped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace verkkohaku {

inline constexpr const char* kLogFileName = "VERKKOHAKU.LOG";
inline constexpr std::size_t kLogBound = 256 * 1024;

class RunLog {
 public:
  explicit RunLog(std::string path, std::size_t bound = kLogBound);
  ~RunLog();
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

  // A line about product `letter` (0: about the whole fetch).
  void Line(char letter, std::string_view text);

 private:
  void trim() const;

  std::string path_;
  std::size_t bound_;
};

}  // namespace verkkohaku
