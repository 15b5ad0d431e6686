#include "paksari/extractor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "paksari/texts.h"
#include "platform/core/dostime.h"
#include "platform/core/paths.h"
#include "platform/core/messages.h"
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

// The file being written for one entry. Only a regular file is written: a device or a named
// pipe that happens to carry an entry's name is neither overwritten nor waited for.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { close(); }

  bool create(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !(file_ = fdopen(fd, "wb"))) {
      ::close(fd);
      return false;
    }
    return true;
  }
  bool isOpen() const { return file_ != nullptr; }

  // A failed write closes the file: what was written stays, nothing more is added.
  bool write(const char* bytes, std::size_t count) {
    if (std::fwrite(bytes, 1, count, file_) == count) return true;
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

  bool close() {
    if (!file_) return true;
    const bool flushed = std::fclose(file_) == 0;
    file_ = nullptr;
    return flushed;
  }

 private:
  std::FILE* file_{nullptr};
};

class Extraction {
 public:
  Extraction(std::FILE* archive, const ExtractionSettings& settings, const ListLineSink& addLine)
      : archive_(archive), settings_(settings), addLine_(addLine), archiveFile_(identityOf(archive)) {}

  ExtractionOutcome run() {
    while (extractEntry()) {
    }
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
      if (output.isOpen() && !(output.fillWithSpaces(remainingBytes_) && output.close()))
        reportProblem(text::kCannotWriteFile);
      return false;
    }
    if (output.isOpen()) finishOutput(output, path, header.time);
    return true;
  }

  void finishOutput(OutputFile& output, const std::string& path, const ArchiveTime& time) {
    if (!output.close()) {
      reportProblem(text::kCannotWriteFile);
      return;
    }
    if (time.valid) platform::SetFileModificationTime(path, platform::TimeStampToTime(time));
  }

  void openOutput(OutputFile& output, const std::string& name, const std::string& path) {
    if (!IsSafeEntryName(name)) {
      reportProblem(text::kUnsafeName);
      return;
    }
    createDirectoryPart(path);
    // An entry that carries the archive's own name must not truncate the archive being read.
    if (isSameFile(path, archiveFile_) || !output.create(path)) reportProblem(text::kCannotCreateFile);
  }

  static void createDirectoryPart(const std::string& path) {
    const std::size_t lastSeparator = path.rfind('/');
    if (lastSeparator == std::string::npos || lastSeparator == 0) return;
    std::error_code ignored;  // a failure shows when the file cannot be created
    std::filesystem::create_directories(path.substr(0, lastSeparator), ignored);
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

std::string EntryListLine(const std::string& outputPath, const EntryHeader& header) {
  const ArchiveTime& t = header.time;
  // Two-digit years: 1995 shows as 95 and 2005 as 05.
  const int shortYear = t.year % 100;
  const int length = std::snprintf(nullptr, 0, text::kEntryLineFormat, outputPath.c_str(),
                                   static_cast<unsigned long>(header.size), shortYear, t.month,
                                   t.day, t.hour, t.minute);
  std::string line(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(line.data(), line.size(), text::kEntryLineFormat, outputPath.c_str(),
                static_cast<unsigned long>(header.size), shortYear, t.month, t.day, t.hour,
                t.minute);
  line.resize(static_cast<std::size_t>(length));
  return line;
}

}  // namespace paksari
