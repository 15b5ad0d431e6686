/*
 * Writes the outcome of a run as one profile section: the totals first, then a numbered letter and
 * message for each failure. main removes the old file before the fetch and writes the new one
 * after it, so that a run that breaks off does not leave an earlier outcome to be taken for its
 * own.
 */
#include "verkkohaku/resultfile.h"

#include <unistd.h>

#include <ctime>

#include "platform/core/files.h"
#include "platform/core/textcodec.h"
#include "platform/core/timestamp.h"

namespace verkkohaku {

void RemoveResultFile(const std::string& path) { ::unlink(path.c_str()); }

bool WriteResultFile(const std::string& path, const RunResult& result) {
  namespace names = platform::fetchresult;
  const auto line = [](const std::string& key, const std::string& value) { return key + "=" + value + "\n"; };
  std::string text = "[" + std::string(names::kSection) + "]\n" + line(names::kStatusKey, std::to_string(result.status)) +
                     line(names::kEndedKey, platform::FormatTimeStamp(std::time(nullptr))) +
                     line(names::kFramesKey, std::to_string(result.framesWritten)) +
                     line(names::kFailureCountKey, std::to_string(result.failures.size()));
  int n = 0;
  for (const ProductFailure& failure : result.failures) {
    // Numbers start at 1 and end at the failure count written above.
    const std::string number = std::to_string(++n);
    text += line(names::kProductPrefix + number, std::string(1, failure.letter)) +
            line(names::kFailurePrefix + number, platform::VisibleText(failure.message));
  }
  return platform::ReplaceFileAtomically(path, text);
}

}  // namespace verkkohaku
