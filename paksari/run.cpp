#include "paksari/run.h"

#include <sys/stat.h>

#include <cstdio>

#include "paksari/commandline.h"
#include "paksari/extractor.h"
#include "paksari/texts.h"

namespace paksari {

namespace {

// A directory opens for reading on Linux but is no archive, and -d must never remove one.
std::FILE* openArchive(const std::string& name) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  struct stat info {};
  if (file && (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode))) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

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
