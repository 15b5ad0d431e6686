#include "orviko/animation/seriesloadwindow.h"

#include "orviko/model/messagesallowed.h"
#include "orviko/model/report.h"
#include "orviko/model/textnumbers.h"
#include "orviko/widgets/messagedialog.h"
#include "orviko/widgets/messagewindow.h"
#include "orviko/widgets/textbar.h"

SeriesLoadWindow::SeriesLoadWindow(QWidget* mainWindow, ZEF_Text_Bar* statusBar)
    : mainWindow_(mainWindow), progress_(statusBar) {
  if (MessagesAllowed()) {
    // Without an owner: disabling the main window below must not disable its Cancel button.
    wait_ = std::make_unique<MessageWindow>(nullptr, ResString(textnumber::kReadingImages).Text(), true,
                                            [this] { abort_ = true; });
    wait_->show();
    progress_ = wait_->TextBar();
  }
  mainWindow_->setEnabled(false);
}

SeriesLoadWindow::~SeriesLoadWindow() { mainWindow_->setEnabled(true); }

void SeriesLoadWindow::LoadProgress(const char* text) {
  if (progress_) progress_->SetText(text);
}

bool SeriesLoadWindow::AskToDeleteDamaged(const char* caption, const char* question, int helpNumber) {
  return MessageDialog(caption, question, helpNumber, true, nullptr);
}

void SeriesLoadWindow::LoadFailed(const Report& report) { ShowReport(report); }
