// The archive reader on arbitrary bytes: the extractor lists the archive (the list of "-v"),
// and every entry header is read as the extractor reads it. Checked besides the sanitizers: a
// name the extractor takes as safe stays inside the target directory once its "." parts and
// separators are resolved, and a stamp that reads as valid has its fields in their digits'
// ranges.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "paksari/archive.h"
#include "paksari/extractor.h"
#include "platform/core/paths.h"
#include "platform/core/textcodec.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckEntryName(const std::string& stored) {
  const std::string name = platform::ToSlashes(platform::DecodeLegacyText(stored));
  if (!paksari::IsSafeEntryName(name)) return;
  const std::filesystem::path resolved = (std::filesystem::path("target") / name).lexically_normal();
  Check(resolved.begin() != resolved.end() && *resolved.begin() == "target");
}

void CheckStamp(const paksari::ArchiveTime& time) {
  if (!time.valid) return;
  Check(time.year >= 0 && time.year <= 9999 && time.month <= 99 && time.day <= 99 && time.hour <= 99 &&
        time.minute <= 99 && time.second <= 99);
  (void)platform::TimeStampToTime(time);
}

// The entries one by one, their data skipped, as far as the archive goes.
void ReadEntries(std::FILE* archive) {
  paksari::EntryHeader header;
  while (paksari::ReadEntryHeader(archive, header) == paksari::HeaderStatus::Entry) {
    CheckEntryName(header.name);
    CheckStamp(header.time);
    if (std::fseek(archive, static_cast<long>(header.size), SEEK_CUR) != 0) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;  // fmemopen refuses an empty buffer
  if (std::FILE* archive = fmemopen(const_cast<std::uint8_t*>(data), size, "rb")) {
    paksari::ExtractionSettings listing;
    listing.listOnly = true;
    paksari::ExtractArchive(archive, listing, [](const std::string& line) { Check(!line.empty()); });
    std::rewind(archive);
    ReadEntries(archive);
    std::fclose(archive);
  }
  return 0;
}
