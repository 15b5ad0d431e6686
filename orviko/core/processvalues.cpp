/*
 * Picks the string library by locale letter and caches a debug setting read from the ini file.
 */
#include "orviko/core/processvalues.h"

#include <cstdint>

#include "orviko/core/resstring.h"
#include "platform/core/modules.h"
#include "platform/core/profile.h"

namespace {

constexpr int kIniFileName = 10103;
constexpr int kSettingsSection = 11000;
constexpr int kDebugKey = 11030;

std::int16_t debugFlag = 0;

}  // namespace

HINSTANCE LoadStringLibrary(char localeLetter) {
  switch (localeLetter) {
    case 'e': return LoadLibrary("zefres_e.dll");
    case 'f': return LoadLibrary("lauseko.dll");
    // An error code in place of a handle, so callers must check the result against
    // HANDLE_ERROR_LIMIT.
    default: return ERROR_FILE_NOT_FOUND;
  }
}

void ReadDebugFlag() {
  // Narrowed to 16 bits: a stored 65536 reads as 0.
  debugFlag = static_cast<std::int16_t>(
      GetPrivateProfileInt(ResString(kSettingsSection).Text(), ResString(kDebugKey).Text(), 0,
                           ResString(kIniFileName).Text()));
}

int DebugFlag() { return debugFlag; }
