// The wrapped-file reader on arbitrary bytes: the three lines of a file from the service and
// the name its content would take. Checked besides the sanitizers: the content starts inside
// the file and after the lines, the third line is at most 512 characters, and a name the filing
// would take is one plain part of a path that stays in the download directory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "orviko/fetch/wrappedfile.h"
#include "orviko/model/resstring.h"
#include "platform/core/modules.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckName(const std::string& plain) {
  if (plain.empty()) return;
  Check(plain.find_first_of("/\\:") == std::string::npos && plain != "." && plain != ".." && plain[0] != '.');
  for (unsigned char c : plain) Check(c >= 0x20 && c != 0x7F);
  const std::filesystem::path inside = (std::filesystem::path("download") / plain).lexically_normal();
  Check(inside.parent_path() == "download");
  Check(!IsTransferTemporaryName(plain));
}

}  // namespace

// The tags are texts of the string library, loaded as the main program loads it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("PILVIKKO_PROGRAM_DIR", PILVIKKO_PROGRAM_DIR_FOR_FUZZING, 0);
  const HINSTANCE library = LoadLibrary("lauseko.dll");
  if (library <= HANDLE_ERROR_LIMIT) std::abort();
  SetStringLibrary(library);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const WrappedHeader header = ReadWrappedHeader(bytes);
  Check(header.contentOffset <= bytes.size() && header.newName.size() <= 512);
  CheckName(PlainNewName(header.newName));
  CheckName(PlainNewName(bytes.substr(0, 600)));
  return 0;
}
