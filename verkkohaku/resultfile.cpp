#include "verkkohaku/resultfile.h"

#include <unistd.h>

#include <ctime>

#include "platform/core/files.h"
#include "platform/core/textcodec.h"
#include "platform/core/timestamp.h"

namespace verkkohaku {

void RemoveResultFile(const std::string& path) { ::unlink(path.c_str()); }

bool WriteResultFile(const std::string& path, const RunResult& result) {
  std::string text = "[Tulos]\nTila=" + std::to_string(result.status) + "\nValmis=" +
                     platform::FormatTimeStamp(std::time(nullptr)) + "\nKuvia=" + std::to_string(result.framesWritten) +
                     "\nVirheitä=" + std::to_string(result.failures.size()) + "\n";
  int n = 0;
  for (const ProductFailure& failure : result.failures) {
    const std::string number = std::to_string(++n);
    text += "Tuote" + number + "=" + failure.letter + "\nVirhe" + number + "=" + platform::VisibleText(failure.message) + "\n";
  }
  return platform::ReplaceFileAtomically(path, text);
}

}  // namespace verkkohaku
