// What a series load tells whoever asked for it. The frame pipeline shows no window of its own:
// the animation window implements this with its wait window and message dialogs, and a load
// without a window may simply record what it is told.
#pragma once

struct Report;

class SeriesLoadListener {
 public:
  virtual ~SeriesLoadListener() = default;

  // Before each file is dealt with: text 10202 with its name and count, "Luetaan tiedostoa:
  // name (k/total)".
  virtual void LoadProgress(const char* text) = 0;
  // Whether to delete a file that did not decode (text 10900 under caption 10203, with its help
  // number), asked only while messages are allowed; true deletes it.
  virtual bool AskToDeleteDamaged(const char* caption, const char* question, int helpNumber) = 0;
  // A failure to tell the user, as ReportFailure or ReportText would; running out of memory
  // ends the program.
  virtual void LoadFailed(const Report& report) = 0;
};
