// How the notices and questions of the program's model reach the user. The model shows no
// window of its own: start-up installs the program's message dialog here
// (InstallMessageDialogs). Without a display (a tool or a test without windows) a notice goes to
// the error output and a question counts as declined.
#pragma once

// The two plain message boxes, which need none of the program's own windows.
enum class PlainBox {
  OutOfMemory,    // above every window; the program's end follows it
  LibraryNotice,  // about the string library: modal for the program, with the information icon
};

class MessageDisplay {
 public:
  virtual ~MessageDisplay() = default;
  // The program's message dialog without an owner; true when it was closed with OK.
  virtual bool Message(const char* caption, const char* text, int helpNumber, bool withCancel) = 0;
  // False when there is no screen to show it on.
  virtual bool Box(PlainBox kind, const char* caption, const char* text) = 0;
};

// The display that ShowMessage and ShowPlainBox use from now on; null removes it.
void SetMessageDisplay(MessageDisplay* display);

bool ShowMessage(const char* caption, const char* text, int helpNumber, bool withCancel);
void ShowPlainBox(PlainBox kind, const char* caption, const char* text);
