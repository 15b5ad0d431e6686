#include "orviko/model/report.h"

#include <QCoreApplication>

#include <cstring>
#include <memory>
#include <optional>

#include "orviko/model/memorypool.h"
#include "orviko/model/messagedisplay.h"
#include "orviko/model/textnumbers.h"
#include "platform/core/messages.h"

namespace {

std::unique_ptr<ResString> noMemoryText;
std::unique_ptr<ResString> outOfMemoryText;
std::optional<int> queuedEnd;  // until the message loop has ended

bool isPreloaded(const char* text, const std::unique_ptr<ResString>& preloaded) {
  return preloaded && std::strcmp(text, preloaded->Text()) == 0;
}

// Nothing may be loaded at this point, so the caption is the one text the program spells
// itself. The safety pool is given back first: the box needs memory to be built.
void reportOutOfMemory(const char* text, int exitStatus) {
  ReleaseSafetyPool();
  ShowPlainBox(PlainBox::OutOfMemory, "Muisti lopussa!", text);
  QueueProgramEnd(exitStatus);
}

}  // namespace

void PreloadOutOfMemoryTexts() {
  noMemoryText = std::make_unique<ResString>(textnumber::kNoMemory);
  outOfMemoryText = std::make_unique<ResString>(textnumber::kOutOfMemory);
}

void ReleaseOutOfMemoryTexts() {
  noMemoryText.reset();
  outOfMemoryText.reset();
}

void QueueProgramEnd(int exitStatus) {
  if (!QCoreApplication::instance()) return;
  queuedEnd = exitStatus;
  SetQuitRequested(true);
  // As with PostQuitMessage the latest request gives the status; a request still queued when
  // its loop has ended is stale and does nothing.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [] {
        if (queuedEnd) QCoreApplication::exit(*queuedEnd);
      },
      Qt::QueuedConnection);
}

// A modal box shown after the request but before the loop (a notice later in start-up) takes
// the request in its own loop, which ends that box; the request is queued again for this one.
void RequeueProgramEnd() {
  if (queuedEnd) QueueProgramEnd(*queuedEnd);
}

void ForgetProgramEnd() {
  queuedEnd.reset();
  SetQuitRequested(false);
}

int ReportFailure(int condition, int number, const char* module, int line) {
  if (!condition) return 0;
  if (number == textnumber::kNoMemory && noMemoryText)
    return ReportText(condition, noMemoryText->Text(), module, line, number);
  if (number == textnumber::kOutOfMemory && outOfMemoryText)
    return ReportText(condition, outOfMemoryText->Text(), module, line, number);
  const ResString text(number);
  return ReportText(condition, text.Text(), module, line, number);
}

int ReportText(int condition, const char* text, const char* module, int line, int number) {
  if (!condition) return 0;
  // A null text is what a failed allocation leaves: it is reported as the lack of memory.
  if (!text || isPreloaded(text, noMemoryText)) {
    reportOutOfMemory(text ? text : noMemoryText ? noMemoryText->Text() : "", textnumber::kNoMemory);
    return 0;
  }
  if (isPreloaded(text, outOfMemoryText)) {
    reportOutOfMemory(text, textnumber::kOutOfMemory);
    return 0;
  }
  const ResString message =
      module ? FormatText(ResString(textnumber::kModuleAndLine).Text(), {text, module, line}) : ResString(text);
  const ResString caption(textnumber::kApplicationName);
  return ShowMessage(caption.Text(), message.Text(), number, false) ? 1 : 0;
}

int ShowReport(const Report& report) {
  if (*report.text.Text() == '\0') return ReportFailure(1, report.number, report.module, report.line);
  return ReportText(1, report.text.Text(), report.module, report.line, report.number);
}
