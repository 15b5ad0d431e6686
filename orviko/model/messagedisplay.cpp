/*
 * Passes notices and questions to one installed display. The display is kept as a bare pointer and
 * never deleted here, so it must outlive its use or be removed with null first.
 */
#include "orviko/model/messagedisplay.h"

#include <cstdio>

namespace {

MessageDisplay* installed = nullptr;

void toErrorOutput(const char* caption, const char* text) {
  std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
}

}  // namespace

void SetMessageDisplay(MessageDisplay* display) { installed = display; }

bool ShowMessage(const char* caption, const char* text, int helpNumber, bool withCancel) {
  if (installed) return installed->Message(caption, text, helpNumber, withCancel);
  toErrorOutput(caption, text);
  return false;
}

void ShowPlainBox(PlainBox kind, const char* caption, const char* text) {
  if (!installed || !installed->Box(kind, caption, text)) toErrorOutput(caption, text);
}
