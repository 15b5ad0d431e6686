/*
 * Loads the string library and keeps the debug flag. The flag's section, key and file names are
 * texts of that library, so it must be loaded and set before ReadDebugFlag runs.
 */
#include "orviko/model/processvalues.h"

#include <cstdint>

#include "orviko/model/profilenames.h"
#include "orviko/model/resstring.h"
#include "orviko/model/textnumbers.h"
#include "platform/core/modules.h"
#include "platform/core/profile.h"

namespace {

std::int16_t debugFlag = 0;

}  // namespace

HINSTANCE LoadStringLibrary(char localeLetter) {
  switch (localeLetter) {
    case 'e': return LoadLibrary("zefres_e.dll");
    case 'f': return LoadLibrary("lauseko.dll");
    default: return ERROR_FILE_NOT_FOUND;
  }
}

void ReadDebugFlag() {
  // The cast keeps the low 16 bits: 65537 becomes 1.
  debugFlag = static_cast<std::int16_t>(
      GetPrivateProfileInt(ResString(profilename::kSettings).Text(), ResString(profilename::kDebug).Text(), 0,
                           ResString(textnumber::kConfigFileName).Text()));
}

int DebugFlag() { return debugFlag; }
