// JPGCONV FILE LOG BUFFER CHANNEL: decodes the JPEG file FILE into the TransferBuffer whose
// descriptor is BUFFER, writes the library's messages to LOG (rewritten by every run) and
// reports the PackedDib's size, or 0 when there is no image, on the channel descriptor CHANNEL.
// Exit status 0 when done, 2 when done with library warnings, 1 when failed; nobody reads it,
// the notice is the only result.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/files.h"
#include "platform/core/programinfo.h"
#include "readers/common/readerlog.h"
#include "readers/common/transferbuffer.h"
#include "readers/jpgconv/jpegtodib.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitWarnings = 2;
constexpr int kArgumentCount = 4;
constexpr std::size_t kMaxNamePart = 80;

constexpr const char kCommandHelp[] = R"(Käyttö: jpgconv TIEDOSTO LOKI PUSKURI KANAVA
        jpgconv --help | --version

Pilvikon JPEG-purkaja, jonka lukijamoduuli jpgpix.so käynnistää jokaiselle
JPEG-kuvalle: purkaa TIEDOSTON libjpegillä enintään 128 väriin, kirjoittaa
kuvalohkon (PackedDib) siirtopuskuriin, jonka tiedostokuvaaja on PUSKURI, ja
ilmoittaa sen koon (tai 0, kun kuvaa ei saatu) kanavaan KANAVA. Kirjaston
viestit menevät tiedostoon LOKI. Asetukset luetaan tiedostosta jpgconv.ini
(osa [Options]) Windows-hakemistosta. Ohjelmaa ei ole tarkoitettu käytettäväksi
käsin.

Paluuarvot:
  0    kuva purettiin
  1    kuvaa ei saatu tai komentorivi oli virheellinen
  2    kuva purettiin, mutta kirjasto varoitti (esimerkiksi vioittunut data)
)";

int ParseDescriptor(const char* text) {
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 10);
  return end != text && *end == '\0' && value <= 0x7FFFFFFF ? static_cast<int>(value) : -1;
}

// The launcher splits its command line at spaces, so a file path with spaces arrives as several
// words: everything before the last three words is the path.
std::string FileArgument(int argc, char** argv) {
  std::string path = argv[1];
  for (int i = 2; i < argc - (kArgumentCount - 1); ++i) path += std::string(" ") + argv[i];
  return path;
}

std::string NotFoundMessage(const std::string& name) {
  return readers::FormatText("File %s not found", name.substr(0, kMaxNamePart).c_str());
}

class Run {
 public:
  explicit Run(int channel) : channel_(channel) {}

  void Notify(DWORD bytes) {
    if (notified_ || channel_ < 0) return;
    readers::WriteNotice(channel_, bytes);
    notified_ = true;
  }
  // A fatal error: its message (when not written yet) to the log when there is one, the
  // failure to JPGPIX.
  [[noreturn]] void Fail(const char* message, std::FILE* log) {
    if (log) {
      if (message) jpgconv::MessageLog(log).Write(message);
      std::fclose(log);
    }
    Notify(0);
    std::exit(kExitFailed);
  }

 private:
  int channel_;
  bool notified_{false};
};

}  // namespace

int main(int argc, char** argv) {
  // JPGPIX always passes four words, the first a whole path; one word alone is a person asking.
  if (argc == 2) {
    if (auto status = platform::AnswerProgramOptions({argv[1]}, {"jpgconv", kCommandHelp, kExitFailed}))
      return *status;
  }
  if (argc < kArgumentCount + 1) Run(-1).Fail("Bad usage", nullptr);
  const std::string file = FileArgument(argc, argv);
  const char* logName = argv[argc - 3];
  readers::TransferBuffer transfer = readers::TransferBuffer::Attach(ParseDescriptor(argv[argc - 2]));
  Run run(ParseDescriptor(argv[argc - 1]));

  // A log that cannot be written (a read-only working directory) only loses the messages, as
  // with the other readers: it does not cost the image.
  std::FILE* log = std::fopen(logName, "wb");
  // A named pipe or a device given as the image is a file that cannot be opened, not a wait.
  std::FILE* jpeg = platform::OpenInputStream(file);
  if (!jpeg) run.Fail(NotFoundMessage(file).c_str(), log);

  const jpgconv::DecodeOutcome outcome =
      jpgconv::DecodeJpegToDib(jpeg, jpgconv::ReadJpegOptions(), transfer, jpgconv::MessageLog(log),
                               [&run](DWORD bytes) { run.Notify(bytes); });
  std::fclose(jpeg);
  if (outcome.failed) run.Fail(nullptr, log);
  if (log) std::fclose(log);
  return outcome.warnings ? kExitWarnings : kExitDone;
}
