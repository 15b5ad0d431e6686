// Writing the result file of a fetch (its names and form: platform/core/fetchresult.h).
#pragma once

#include <string>
#include <vector>

#include "platform/core/fetchresult.h"

namespace verkkohaku {

inline constexpr const char* kResultFileName = platform::fetchresult::kFileName;

struct ProductFailure {
  char letter{'?'};
  std::string message;  // "Kuvaus: reason"
};

struct RunResult {
  int status{0};
  int framesWritten{0};
  std::vector<ProductFailure> failures;
};

void RemoveResultFile(const std::string& path);
bool WriteResultFile(const std::string& path, const RunResult& result);

}  // namespace verkkohaku
