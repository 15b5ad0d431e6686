#include "paksari/extractor.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "paksari/texts.h"
#include "platform/core/files.h"
#include "platform/core/messages.h"
#include "platform/core/paths.h"
#include "platform/core/textcodec.h"

namespace paksari {

namespace {

struct FileIdentity {
  dev_t device{0};
  ino_t inode{0};
  bool known{false};
};

FileIdentity identityOf(std::FILE* file) {
  struct stat info {};
  if (fstat(fileno(file), &info) != 0) return {};
  return {info.st_dev, info.st_ino, true};
}

bool isSameFile(const std::string& path, const FileIdentity& identity) {
  struct stat info {};
  return identity.known && stat(path.c_str(), &info) == 0 && info.st_dev == identity.device &&
         info.st_ino == identity.inode;
}

// The file being written for one entry: a new file beneath the target directory that takes
// its name when the entry ends, so that no link standing in the target directory is followed
// and a directory, device or named pipe carrying an entry's name is neither written nor
// waited for (platform::CreateFileBeneath).
class OutputFile {
 public:
  bool create(const std::string& targetDirectory, const std::string& name) {
    file_ = platform::CreateFileBeneath(targetDirectory, name, {.createDirectories = true});
    // The extraction flushes all its files at its end: one flush per entry would make an
    // archive of many small files take many times longer.
    file_.DeferSync();
    return isOpen();
  }
  bool isOpen() const { return static_cast<bool>(file_); }

  // A failed write closes the file: what was written stays, nothing more is added.
  bool write(const char* bytes, std::size_t count) {
    if (file_.Write(std::string_view(bytes, count))) return true;
    close();
    return false;
  }

  bool fillWithSpaces(std::uint32_t count) {
    const std::vector<char> spaces(kDataBlockSize, ' ');
    while (count > 0) {
      const std::size_t chunk = std::min<std::size_t>(count, spaces.size());
      if (!write(spaces.data(), chunk)) return false;
      count -= static_cast<std::uint32_t>(chunk);
      DispatchPendingMessages();
    }
    return true;
  }

  std::optional<std::uint64_t> availableSpace() const { return platform::AvailableSpace(file_.fd()); }
  bool setTime(std::time_t time) { return file_.SetTimes(time); }

  // Gives the file its name; true also when it has it already.
  bool close() { return !file_ || file_.Commit(); }

 private:
  platform::NewFile file_;
};

class Extraction {
 public:
  Extraction(std::FILE* archive, const ExtractionSettings& settings, const ListLineSink& addLine)
      : archive_(archive), settings_(settings), addLine_(addLine), archiveFile_(identityOf(archive)) {}

  ExtractionOutcome run() {
    while (extractEntry()) {
    }
    // The archive may be deleted next: what came out of it is on the disk first.
    if (wroteFiles_ && !platform::SyncFileSystem(settings_.targetDirectory)) outcome_.complete = false;
    return outcome_;
  }

 private:
  // One entry; false when the archive has ended or cannot be read further.
  bool extractEntry() {
    EntryHeader header;
    switch (ReadEntryHeader(archive_, header)) {
      case HeaderStatus::End: return false;
      case HeaderStatus::NameTooLong: reportProblem(text::kCorruptedFile); return false;
      case HeaderStatus::Entry: break;
    }
    const std::string name = platform::ToSlashes(platform::DecodeLegacyText(header.name));
    const std::string path = OutputPathFor(settings_.targetDirectory, name);
    addLine_(EntryListLine(path, header));

    OutputFile output;
    if (!settings_.listOnly) openOutput(output, name, path);
    if (!copyData(output, header.size)) {
      reportProblem(text::kCorruptedFile);
      if (output.isOpen()) fillCutEntry(output);
      return false;
    }
    if (output.isOpen()) finishOutput(output, header.time);
    return true;
  }

  // A cut entry is filled with spaces to its declared size, unless the fill would not leave
  // room on the disk: then what was written is kept and the entry reported as not written.
  void fillCutEntry(OutputFile& output) {
    const bool filled = FillLeavesRoom(remainingBytes_, output.availableSpace()) &&
                        output.fillWithSpaces(remainingBytes_);
    if (!(output.close() && filled)) reportProblem(text::kCannotWriteFile);
  }

  void finishOutput(OutputFile& output, const ArchiveTime& time) {
    if (time.valid) output.setTime(platform::TimeStampToTime(time));
    if (!output.close()) reportProblem(text::kCannotWriteFile);
  }

  void openOutput(OutputFile& output, const std::string& name, const std::string& path) {
    if (!IsSafeEntryName(name)) {
      reportProblem(text::kUnsafeName);
      return;
    }
    createTargetDirectory();
    // An entry that carries the archive's own name must not replace the archive being read.
    if (isSameFile(path, archiveFile_) || !output.create(settings_.targetDirectory, name))
      reportProblem(text::kCannotCreateFile);
    else
      wroteFiles_ = true;
  }

  // The target directory is the user's own and is made with its parents where missing, as it
  // always was; below it, the directories of an entry's name are made without following links.
  void createTargetDirectory() const {
    if (settings_.targetDirectory == "." || settings_.targetDirectory.empty()) return;
    std::error_code ignored;  // a failure shows when the file cannot be created
    std::filesystem::create_directories(settings_.targetDirectory, ignored);
  }

  // Reads `size` bytes in blocks, writing them while the output is open; false when the
  // archive ends first (remainingBytes_ then says how much is missing).
  bool copyData(OutputFile& output, std::uint32_t size) {
    std::vector<char> block(kDataBlockSize);
    remainingBytes_ = size;
    while (remainingBytes_ > 0) {
      const std::size_t wanted = std::min<std::size_t>(remainingBytes_, block.size());
      const std::size_t got = std::fread(block.data(), 1, wanted, archive_);
      if (got == 0) return false;
      if (output.isOpen() && !output.write(block.data(), got)) reportProblem(text::kCannotWriteFile);
      remainingBytes_ -= static_cast<std::uint32_t>(got);
      DispatchPendingMessages();
    }
    return true;
  }

  void reportProblem(const char* line) {
    addLine_(line);
    outcome_.complete = false;
  }

  std::FILE* archive_;
  const ExtractionSettings& settings_;
  const ListLineSink& addLine_;
  const FileIdentity archiveFile_;
  std::uint32_t remainingBytes_{0};
  bool wroteFiles_{false};
  ExtractionOutcome outcome_;
};

}  // namespace

ExtractionOutcome ExtractArchive(std::FILE* archive, const ExtractionSettings& settings,
                                 const ListLineSink& addLine) {
  return Extraction(archive, settings, addLine).run();
}

bool IsSafeEntryName(std::string_view name) {
  if (name.empty()) return true;
  if (name.front() == '/' || name.find(':') != std::string_view::npos) return false;
  for (std::size_t start = 0; start <= name.size();) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string OutputPathFor(const std::string& targetDirectory, const std::string& name) {
  return targetDirectory == "." ? name : targetDirectory + "/" + name;
}

bool FillLeavesRoom(std::uint64_t fill, std::optional<std::uint64_t> available) {
  return !available || fill <= *available - *available / 10;
}

std::string EntryListLine(const std::string& outputPath, const EntryHeader& header) {
  const ArchiveTime& t = header.time;
  const std::string shownPath = platform::VisibleText(outputPath);
  // Two-digit years: 1995 shows as 95 and 2005 as 05.
  const int shortYear = t.year % 100;
  const int length = std::snprintf(nullptr, 0, text::kEntryLineFormat, shownPath.c_str(),
                                   static_cast<unsigned long>(header.size), shortYear, t.month,
                                   t.day, t.hour, t.minute);
  std::string line(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(line.data(), line.size(), text::kEntryLineFormat, shownPath.c_str(),
                static_cast<unsigned long>(header.size), shortYear, t.month, t.day, t.hour,
                t.minute);
  line.resize(static_cast<std::size_t>(length));
  return line;
}

}  // namespace paksari
