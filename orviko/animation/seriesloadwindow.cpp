/*
 * Passes the load's progress, question and failures on to the user, in the wait window or the
 * status bar and in message dialogs.
 */
#include "orviko/animation/seriesloadwindow.h"

#include "orviko/model/messagesallowed.h"
#include "orviko/model/report.h"
#include "orviko/model/textnumbers.h"
#include "orviko/widgets/messagedialog.h"
#include "orviko/widgets/textbar.h"

// `progress_` is chosen from `wait_`, so `wait_` has to stay declared first; without a wait
// window's text bar the status bar serves.
SeriesLoadWindow::SeriesLoadWindow(QWidget* mainWindow, ZEF_Text_Bar* statusBar)
    : wait_(mainWindow, textnumber::kReadingImages, MessagesAllowed()),
      progress_(wait_.TextBar() ? wait_.TextBar() : statusBar) {}

void SeriesLoadWindow::LoadProgress(const char* text) {
  if (progress_) progress_->SetText(text);
}

bool SeriesLoadWindow::AskToDeleteDamaged(const char* caption, const char* question, int helpNumber) {
  return MessageDialog(caption, question, helpNumber, true, nullptr);
}

void SeriesLoadWindow::LoadFailed(const Report& report) { ShowReport(report); }
