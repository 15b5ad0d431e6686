#include "paksari/run.h"

#include <sys/stat.h>

#include <cstdio>

#include "paksari/commandline.h"
#include "paksari/extractor.h"
#include "paksari/texts.h"
#include "platform/core/files.h"

namespace paksari {

namespace {

// Only a regular file is an archive: a directory must never be removed by -d, a named pipe
// would wait for a writer and a device such as /dev/zero would read as entries without end.
std::FILE* openArchive(const std::string& name) { return platform::OpenInputStream(name); }

}  // namespace

int RunPaksari(const std::vector<std::string>& words, RunSurface& surface) {
  const auto commandLine = ParseCommandLine(words);
  if (!commandLine) {
    surface.showMessage(text::kUsage, text::kUsageCaption);
    return kExitUsage;
  }
  std::FILE* archive = openArchive(commandLine->archive);
  surface.open(commandLine->archive);
  if (!archive) {
    surface.showMessage(text::kCannotOpenArchive, text::kProgramCaption);
    return kExitFinished;
  }

  ExtractionSettings settings;
  settings.targetDirectory = commandLine->targetDirectory;
  settings.listOnly = commandLine->listOnly;
  // Listing only changes nothing on disk, not even the target directory.
  if (!settings.listOnly) mkdir(settings.targetDirectory.c_str(), 0777);
  const ExtractionOutcome outcome = ExtractArchive(
      archive, settings, [&surface](const std::string& line) { surface.addListLine(line); });
  std::fclose(archive);

  // The archive goes only when everything in it was written: after a listing, a damaged
  // entry or a file that could not be written, it is the only copy.
  if (commandLine->deleteArchive && !settings.listOnly && outcome.complete)
    std::remove(commandLine->archive.c_str());
  surface.finish(commandLine->listOnly);
  return kExitFinished;
}

}  // namespace paksari
