/*
 * Bytes from the serial port reach the terminal screen and the receive queue through pollPort,
 * handleReceived and showReceived, and the character that completes the trigger text starts a
 * whole transfer from inside that same poll. Everything sent goes out through sendBytes. Macros,
 * transfers and dialogs run their own nested message handling on the one thread, so flags rather
 * than locks keep the parts apart: pollBusy_ and sendBusy_ stop re-entry, mode_ tells who owns the
 * port. A close must wait until no macro or transfer runs: it is remembered in quitPending_, asked
 * for again later, and ends the outermost loop through quitPosted_.
 */
#include "telvari/modemprogram.h"

#include <chrono>
#include <thread>
#include <utility>

#include <QApplication>
#include <QIcon>

#include "platform/gui/guiapp.h"
#include "platform/gui/messagebox.h"
#include "platform/gui/terminationsignals.h"
#include "platform/gui/winhelp.h"
#include "telvari/aboutdialog.h"
#include "telvari/commdialog.h"
#include "telvari/macro/macroline.h"
#include "telvari/mainwindow.h"
#include "telvari/portadvice.h"
#include "telvari/promptdialog.h"
#include "telvari/rundialog.h"
#include "telvari/timedmessagedialog.h"
#include "telvari/transfer/receiver.h"

namespace telvari {

namespace {

constexpr UINT kQueueSize = 8192;
// Together with kMaxBatchesPerPoll this limits one poll to 32 x 1024 = 32768 bytes, four times the
// driver's queue.
constexpr int kReadBatch = 1024;
constexpr int kPollIntervalMs = 100;
constexpr unsigned long kHelpContext = 400;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kCarriageReturn = 13;
// A line that takes nothing for this long (flow control held off for good) loses the rest.
constexpr std::chrono::seconds kSendGiveUp{10};
// One poll drains the driver's queue; the bound keeps a line that never stops from starving
// the window.
constexpr int kMaxBatchesPerPoll = 32;
// The End macro of a close that a termination signal asked for hangs up the modem; a macro
// that takes longer than this is stopped, so that the program is gone within seconds. The
// demo's logout takes about eight when the service does not answer its log-out.
constexpr std::chrono::seconds kEndMacroLimitOnSignal{10};

TextId openErrorText(int code) {
  switch (code) {
    case IE_BADID: return TextId::CommErrorBadDevice;
    case IE_OPEN: return TextId::CommErrorAlreadyOpen;
    case IE_NOPEN: return TextId::CommErrorNotOpen;
    case IE_MEMORY: return TextId::CommErrorOutOfMemory;
    case IE_DEFAULT: return TextId::CommErrorBadParameters;
    case IE_HARDWARE: return TextId::CommErrorPortInUse;
    case IE_BYTESIZE: return TextId::CommErrorBadByteSize;
    case IE_BAUDRATE: return TextId::CommErrorBadSpeed;
    case IE_NOACCESS: return TextId::CommErrorNoAccess;
    case IE_NOCONNECT: return TextId::CommErrorNoConnection;
    default: return TextId::CommErrorUnknown;
  }
}

}  // namespace

ModemProgram::ModemProgram()
    : screen_(ReadTerminalSize().rows, ReadTerminalSize().columns),
      trigger_(BuildTrigger()),
      downloadDirectory_(ReadDownloadDirectory()),
      transferLimits_(ReadTransferLimits()),
      macros_(*this) {
  // ICON_MAIN: the window's icon and the one the about dialog shows.
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/telvari/icon_main.png")));
  window_ = std::make_unique<MainWindow>(
      screen_, MainWindow::Handlers{[this](int id) { command(id); }, [this] { closeRequested(); },
                                    [this](unsigned char byte) { typed(byte); }});
  pollTimer_.setInterval(kPollIntervalMs);
  QObject::connect(&pollTimer_, &QTimer::timeout, [this] {
    if (mode_ != ProgramMode::Transfer) pollPort();
  });
  heartbeat_.setSingleShot(true);
  heartbeat_.setInterval(kPollIntervalMs);
  endMacroLimit_.setSingleShot(true);
  endMacroLimit_.setInterval(kEndMacroLimitOnSignal);
  // A stop request is seen only at the macro's next wait or line, so an open dialog that holds the
  // macro has to be dismissed as well.
  QObject::connect(&endMacroLimit_, &QTimer::timeout, [this] {
    macros_.requestStop();
    platform::DismissModalDialogs();
  });
}

ModemProgram::~ModemProgram() { closePort(); }

int ModemProgram::run(const StartupCommand& command) {
  platform::ShowWithStartupState(window_.get());
  updateMenus();
  setUpPort(true);
  autoMode_ = command.autoMode;
  // In automatic mode the start macro from the settings is used and a macro named on the command
  // line is ignored.
  const std::string macro = autoMode_ ? ReadStartMacro() : command.macroName;
  // Without its start macro the program is a plain terminal; a newcomer learns why here.
  if (autoMode_ && !macro.empty() && !MacroFile().open(MacroFilePath(macro)))
    logLine(FormatText(TextId::StartMacroMissing, macro.c_str()));
  // An empty name is skipped because the interpreter would ask the user for a file. A macro that
  // fails closes the program: closeRequested posts the quit before the loop below begins, so its
  // first pumpMessages already ends it.
  if (!macro.empty() && !macros_.run(macro)) closeRequested();
  while (!pumpMessages(true)) waitForMessages();
  WinHelp(window_.get(), Text(TextId::HelpFile), HELP_QUIT, 0);
  return exitCode_;
}

// Opens the port only when none is open or when the old one had to be closed. New speed or framing
// values for the same device are applied to the open port through SetCommState, without closing
// it. On any failure the port ends up closed and the poll timer stays stopped.
bool ModemProgram::setUpPort(bool readSettings) {
  bool closeOld = false;
  if (readSettings) {
    // The open state is saved first, because the settings read next replace the whole of port_.
    closeOld = port_.open;
    port_ = ReadPortSettings();
  } else if (port_.deviceNameChanged && port_.open) {
    closeOld = true;
  }
  pollTimer_.stop();
  if (closeOld) closePort();
  port_.open = commId_ >= 0;
  bool ready = true;
  int openError = 0;
  if (!port_.open) {
    const int id = OpenComm(port_.deviceName.c_str(), kQueueSize, kQueueSize);
    if (id < 0) {
      showPortError(FormatText(TextId::PortOpenFailed, port_.deviceName.c_str(), Text(openErrorText(id))));
      // Stays 0 when the port opened but refused its settings, so the advice below can tell the
      // two failures apart.
      openError = id;
      ready = false;
    } else {
      commId_ = id;
    }
  }
  port_.dcb.Id = commId_;
  if (ready && SetCommState(&port_.dcb) != 0) {
    showPortError(Text(TextId::SetCommStateFailed));
    ready = false;
  }
  port_.deviceNameChanged = false;
  if (ready) {
    pollTimer_.start();
    port_.open = true;
    return true;
  }
  // A port that could not be set is closed too, so that a later set-up can open it again.
  closePort();
  // The last word is the Finnish one, and says what to do about it.
  showPortError(std::string(Text(TextId::PortSetupFailed)) + "\n\n" +
                PortSetupAdvice(port_.deviceName, openError));
  return false;
}

void ModemProgram::closePort() {
  if (commId_ >= 0) CloseComm(commId_);
  commId_ = -1;
  port_.open = false;
}

void ModemProgram::showPortError(const std::string& text) {
  // A modal box would hold up a termination with nobody there to answer it; the other dialogs of
  // this class are skipped for the same reason.
  if (terminating_) return;
  MessageBox(window_.get(), text, Text(TextId::ProgramName), MB_OK);
}

void ModemProgram::pollPort() {
  // A transfer runs inside handleReceived below, so a poll arriving from pumpMessages meanwhile
  // must return at once or it would take bytes meant for the receiver.
  if (pollBusy_) return;
  pollBusy_ = true;
  unsigned char buffer[kReadBatch];
  for (int batch = 0; batch < kMaxBatchesPerPoll; ++batch) {
    int count = ReadComm(commId_, buffer, kReadBatch);
    COMSTAT status;
    // A negative count reports an error along with the number of bytes that were still read: -5
    // becomes 5 bytes to handle.
    if (count <= 0) {
      GetCommError(commId_, &status);
      count = -count;
    }
    if (count > 0 && mode_ != ProgramMode::Transfer) {
      for (int i = 0; i < count; ++i) handleReceived(buffer[i]);
      window_->terminal()->moveCaret();
    }
    // The count is tested first because status is filled in only when the read gave no positive
    // count.
    if (count == 0 && status.cbInQue == 0) break;
  }
  pollBusy_ = false;
}

void ModemProgram::handleReceived(unsigned char ch) {
  showReceived(ch);
  // A character that breaks a partial match is not compared again with the first one.
  if (ch == static_cast<unsigned char>(trigger_[triggerMatch_])) {
    // The count goes back to 0 before the transfer starts, so the index into trigger_ stays in
    // range for whatever is received next.
    if (++triggerMatch_ == trigger_.size()) {
      triggerMatch_ = 0;
      enterTransfer();
    }
  } else {
    // With a trigger of AAB, the input AAAB therefore does not match: the third A clears the count
    // and the B then fails against the first A.
    triggerMatch_ = 0;
  }
}

void ModemProgram::showReceived(unsigned char ch) {
  // Only the screen gets the added carriage return; the receive queue holds the characters exactly
  // as they came.
  if (ch == kLineFeed) screen_.put(kCarriageReturn);
  screen_.put(ch);
  receiveQueue_.push(ch);
}

void ModemProgram::enterTransfer() {
  window_->setCaption(TextId::CaptionTransfer);
  // Set before updateMenus, which reads it to enable the abort command. The second updateMenus
  // likewise follows the mode as the receiver leaves it.
  mode_ = ProgramMode::Transfer;
  updateMenus();
  Receiver(*this).run();
  window_->setCaption(TextId::CaptionTerminal);
  updateMenus();
}

bool ModemProgram::readByte(unsigned char& ch) {
  const int count = ReadComm(commId_, &ch, 1);
  if (count < 0) GetCommError(commId_, nullptr);
  return count != 0;
}

bool ModemProgram::inputWaiting() {
  COMSTAT status;
  GetCommError(commId_, &status);
  return status.cbInQue > 0;
}

bool ModemProgram::lineGone() {
  COMSTAT status;
  GetCommError(commId_, &status);
  return status.lineGone;
}

void ModemProgram::pause(std::chrono::microseconds duration) { std::this_thread::sleep_for(duration); }

void ModemProgram::sendBytes(std::string_view bytes) {
  std::size_t sent = 0;
  auto lastProgress = std::chrono::steady_clock::now();
  while (sent < bytes.size()) {
    int count = WriteComm(commId_, bytes.data() + sent, static_cast<int>(bytes.size() - sent));
    if (count < 0) {
      GetCommError(commId_, nullptr);
      count = -count;
    }
    // A partial write goes on where it stopped: of 100 bytes, results of 60 and then -10 leave 70
    // sent. Each byte taken restarts the clock, so a slow line is not cut off, while a termination
    // gives up at the first write that takes nothing.
    const auto now = std::chrono::steady_clock::now();
    if (count > 0) lastProgress = now;
    else if (now - lastProgress > kSendGiveUp || terminating_) return;
    else if (!sendBusy_) keepWindowLive();
    sent += static_cast<std::size_t>(count);
  }
}

// While the line takes nothing the window goes on. The port is not polled meanwhile, so that
// nothing received starts a transfer, with sends of its own, in the middle of this send.
void ModemProgram::keepWindowLive() {
  sendBusy_ = true;
  // The old value is restored rather than cleared, since a send made during a transfer already
  // runs inside a poll.
  const bool wasPolling = std::exchange(pollBusy_, true);
  QApplication::processEvents(QEventLoop::AllEvents);
  pollBusy_ = wasPolling;
  sendBusy_ = false;
}

void ModemProgram::typed(unsigned char byte) {
  // Keys pressed during a transfer are dropped, as they would mix with the bytes of its protocol.
  if (mode_ != ProgramMode::Transfer) sendBytes(std::string_view(reinterpret_cast<const char*>(&byte), 1));
}

bool ModemProgram::pumpMessages(bool) {
  // The quit request stays set, so every loop that pumps sees it until the outermost ends.
  QApplication::processEvents(QEventLoop::AllEvents);
  if (quitPosted_) return true;
  pollPort();
  return false;
}

void ModemProgram::waitForMessages() {
  // The heartbeat has no handler: its timeout is just an event that ends the wait below, so that
  // waiting loops can check the time even without a port.
  if (!pollTimer_.isActive() && !heartbeat_.isActive()) heartbeat_.start();
  QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void ModemProgram::postQuit(int exitCode) {
  quitPosted_ = true;
  exitCode_ = exitCode;
}

void ModemProgram::closeRequested() {
  // closing_ is never cleared, so a second request made while the End macro runs cannot start that
  // macro again. For a transfer, quitPending_ also counts as a stop request.
  if (closing_ || macros_.running() || mode_ == ProgramMode::Transfer) {
    quitPending_ = true;
    return;
  }
  closing_ = true;
  const std::string endMacro = ReadEndMacro();
  // Started before the macro because run returns only when the macro is over; the timer fires from
  // the messages pumped inside it.
  if (terminating_) endMacroLimit_.start();
  if (autoMode_) macros_.run(endMacro);
  endMacroLimit_.stop();
  postQuit(0);
  window_->hide();
}

void ModemProgram::terminate() {
  // Set before the dialogs are dismissed, so that code resuming after one of them cannot open the
  // next. If a macro or transfer is still unwinding, closeRequested only records the close.
  terminating_ = true;
  macros_.requestStop();
  platform::DismissModalDialogs();
  closeRequested();
}

void ModemProgram::postCloseIfPending() {
  // Posted instead of called, because the macro or transfer that just ended may still count as
  // running until its caller has returned.
  if (quitPending_) QTimer::singleShot(0, window_.get(), [this] { closeRequested(); });
}

void ModemProgram::command(int id) {
  switch (id) {
    case kCommandCommunications:
      if (CommDialog(window_.get(), port_).execute() == 1) setUpPort(false);
      break;
    case kCommandExit: closeRequested(); break;
    case kCommandRunMacro: macros_.run(""); break;
    case kCommandStopMacro: macros_.requestStop(); break;
    // Only a flag: the transfer sees it when it next asks stopRequested.
    case kCommandAbortTransfer: abortRequested_ = true; break;
    case kCommandHelp: WinHelp(window_.get(), Text(TextId::HelpFile), HELP_CONTEXT, kHelpContext); break;
    case kCommandAbout: AboutDialog(window_.get()).execute(); break;
    default: break;
  }
}

void ModemProgram::logLine(const std::string& text) {
  window_->addHistoryLine(FormatText(TextId::LogLineFormat, text.c_str()));
}

void ModemProgram::addHistoryLine(const std::string& text) { window_->addHistoryLine(text); }

void ModemProgram::showMacroCaption(bool running) {
  window_->setCaption(running ? TextId::CaptionMacro : TextId::CaptionTerminal);
}

void ModemProgram::showMacroMenus(bool running) {
  window_->updateMenus(running, mode_ == ProgramMode::Transfer);
}

void ModemProgram::updateMenus() { showMacroMenus(macros_.running()); }

std::optional<std::string> ModemProgram::chooseMacroFile() {
  if (terminating_) return std::nullopt;
  RunDialog dialog(window_.get());
  // OK with nothing chosen counts as a cancel.
  if (dialog.execute() != IDOK || dialog.chosen().empty()) return std::nullopt;
  return dialog.chosen();
}

std::string ModemProgram::prompt(const std::string& text, const std::string& current, bool masked) {
  if (terminating_) return current;
  PromptDialog dialog(window_.get(), text, current, masked);
  dialog.execute();
  return dialog.value();
}

void ModemProgram::timedMessage(const std::string& text, int milliseconds) {
  if (terminating_) return;
  TimedMessageDialog(window_.get(), text, milliseconds).execute();
}

void ModemProgram::message(const std::string& text) {
  if (terminating_) return;
  MessageBox(nullptr, text, Text(TextId::MacroDialogCaption), MB_ICONINFORMATION);
}

void ModemProgram::showSpinner() { window_->setStatusText(kSpinnerFieldId, spinner_.step()); }

void ModemProgram::showProgress(int percent) {
  window_->setStatusText(kProgressFieldId, ProgressText(percent));
}

void ModemProgram::showCount(unsigned long number, unsigned long total) {
  window_->setStatusText(kCountFieldId, CountText(number, total));
}

}  // namespace telvari
