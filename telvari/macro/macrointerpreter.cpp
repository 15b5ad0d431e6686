/*
 * Runs macro files one line at a time: run opens the file, runCommands reads and parses the next
 * line into command_, shows it in the history and lets execute carry it out until ending_ or a
 * stop request ends the loop, and endRun puts the program back into its terminal state. Commands
 * pass results to one another through the variables and through failFlag_, where 0 means success.
 * Jumps, calls and returns work by reopening the file and reading forward again, so the read
 * position is the program counter. Waits keep dispatching the host's messages, which is how a stop
 * request or received characters get in during a run.
 */
#include "telvari/macro/macrointerpreter.h"

#include <QTimer>

#include <algorithm>
#include <cctype>
#include <climits>

#include "platform/core/profile.h"
#include "platform/core/textcodec.h"
#include "telvari/settings.h"

namespace telvari {

namespace {

// This limit is applied with substr and so counts bytes; the three below go through
// cutToCharacters and count characters.
constexpr std::size_t kMaxNameText = 255;
constexpr std::size_t kMaxPromptInput = 199;
constexpr std::size_t kMaxIniValue = 1999;
constexpr std::size_t kMaxHistoryCharacters = 80;
// RETURN without a CALL looks for a line no macro file has, and so ends the macro.
constexpr int kNoCallLine = 20000;

std::string lowerAscii(std::string text) {
  // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
  // from 0x80 up would be where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Cuts a UTF-8 text to at most `characters` characters.
std::string cutToCharacters(const std::string& text, std::size_t characters) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character and are not counted, so the cut falls just
    // before a first byte. With "äb" (C3 A4 62) and a limit of 1, C3 raises the count to 1, A4 is
    // skipped, and 62 finds the limit reached: the result is the two bytes of "ä".
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == characters)
      return text.substr(0, i);
  }
  return text;
}

// A wait's one-shot timer.
class WaitTimer {
 public:
  explicit WaitTimer(std::int32_t tenths) {
    timer_.setSingleShot(true);
    // The flag changes only when the event loop delivers the timeout, so a loop testing expired()
    // has to dispatch messages or it never ends.
    QObject::connect(&timer_, &QTimer::timeout, [this] { expired_ = true; });
    timer_.start(WaitMilliseconds(tenths));
  }
  bool expired() const { return expired_; }

 private:
  QTimer timer_;
  bool expired_{false};
};

}  // namespace

int WaitMilliseconds(std::int32_t tenths) {
  // Negative times become 0, and the upper bound keeps the product within int: 15 gives 1500, and
  // the largest accepted value, 21474836, gives 2147483600.
  return static_cast<int>(std::clamp<std::int32_t>(tenths, 0, INT_MAX / 100) * 100);
}

// Finds the words anywhere in the text and in either case, so a key such as "Password2" counts.
// GETINI and PROMPT use the answer to mark the stored value as secret.
bool NamesPassword(const std::string& text) {
  const std::string lower = lowerAscii(text);
  for (const char* word : {"salasana", "password", "passwd"})
    if (lower.find(word) != std::string::npos) return true;
  return false;
}

// The host is held by reference and must outlive the interpreter. The variables report their own
// complaints through the callback, which ends in the host's log.
MacroInterpreter::MacroInterpreter(MacroHost& host)
    : host_(host), variables_([this](TextId id) { logText(id); }) {}

void MacroInterpreter::logText(TextId id) { host_.logLine(Text(id)); }

void MacroInterpreter::requestStop() {
  if (busy_) stopRequested_ = true;
}

// Returns false when refused, because a run is going on or the mode is not Terminal, and true when
// no file was chosen or opened. After a run it is true only if END, QUIT or a stop ended it with
// the fail flag clear; running off the end of the file gives false.
bool MacroInterpreter::run(const std::string& fileName) {
  if (busy_ || host_.mode() != ProgramMode::Terminal) return false;
  // Set before the run dialog opens: a second run asked for while it is up is refused.
  busy_ = true;
  if (!openMacroFile(fileName)) {
    busy_ = false;
    return true;
  }
  const std::int32_t delay = ReadMacroDelay();
  beginRun();
  runCommands(delay);
  endRun();
  return (ending_ == Ending::Command || ending_ == Ending::Stopped) && failFlag_ == 0;
}

bool MacroInterpreter::openMacroFile(const std::string& fileName) {
  std::string name = fileName;
  if (name.empty()) name = host_.chooseMacroFile().value_or("");
  return !name.empty() && file_.open(MacroFilePath(name));
}

void MacroInterpreter::beginRun() {
  host_.showMacroMenus(true);
  variables_.clear();
  callDepth_ = 0;
  failFlag_ = 0;
  ending_ = Ending::None;
}

void MacroInterpreter::runCommands(std::int32_t delay) {
  while (ending_ == Ending::None && !stopRequested_) {
    // The delay comes before the first command too. Even a delay of 0 dispatches messages once or
    // more, so a macro that loops with GOTO can still be stopped. The wait returns early on a
    // stop, hence the second test before anything is read.
    waitTenths(delay);
    if (stopRequested_) break;
    host_.showMacroCaption(true);
    host_.setMode(ProgramMode::Macro);
    const ParseResult result = readCommand();
    if (result != ParseResult::Command) {
      reportParseResult(result);
      ending_ = result == ParseResult::EndOfFile ? Ending::EndOfFile : Ending::Error;
      break;
    }
    // Has to come before execute: a jump reads further lines into command_, and the history would
    // then show the label instead of the jump.
    host_.addHistoryLine(historyLine());
    execute();
  }
}

void MacroInterpreter::endRun() {
  file_.close();
  variables_.clear();
  host_.showMacroMenus(false);
  busy_ = false;
  // A stop overrides whatever ending the last command set and clears the fail flag, so run returns
  // true for it.
  if (stopRequested_) {
    ending_ = Ending::Stopped;
    failFlag_ = 0;
    logText(TextId::MacroStopped);
  }
  stopRequested_ = false;
  host_.setMode(ProgramMode::Terminal);
  host_.showMacroCaption(false);
  // Comes last, since the close may follow at once: by now the file is closed, busy_ is clear and
  // the mode is Terminal again.
  host_.closeAfterMacroIfPending();
}

ParseResult MacroInterpreter::readCommand() {
  std::string line;
  bool tooLong = false;
  if (!file_.readLine(line, tooLong)) return ParseResult::EndOfFile;
  if (tooLong) return ParseResult::LineTooLong;
  return ParseMacroLine(line, variables_, command_);
}

void MacroInterpreter::reportParseResult(ParseResult result) {
  switch (result) {
    case ParseResult::InvalidCommand:
      logText(TextId::MacroInvalidCommand);
      host_.logLine(command_.firstWord);
      break;
    case ParseResult::InvalidParameter: logText(TextId::MacroInvalidParameter); break;
    case ParseResult::LineTooLong: logText(TextId::MacroLineTooLong); break;
    case ParseResult::TooManyParameters: logText(TextId::MacroTooManyParameters); break;
    case ParseResult::Command:
    case ParseResult::EndOfFile:
    case ParseResult::NoLine: break;
  }
}

std::string MacroInterpreter::historyLine() const {
  std::string line = KeywordWord(command_.keyword);
  for (const MacroValue& parameter : command_.parameters) line += " " + variables_.displayTextOf(parameter);
  return cutToCharacters(line, kMaxHistoryCharacters);
}

void MacroInterpreter::execute() {
  const MacroValue& first = command_.parameter(0);
  switch (command_.keyword) {
    case Keyword::Set: set(); break;
    case Keyword::GetIni: getIni(); break;
    case Keyword::Transmit: transmit(false); break;
    case Keyword::TransmitLf: transmit(true); break;
    case Keyword::Wait: wait(); break;
    case Keyword::WaitFor: waitFor(); break;
    case Keyword::Test: failFlag_ = variables_.numberOf(first) == 0 ? 1 : 0; break;
    // The flag takes the low 16 bits of the number: 5 sets it, while 0 and 65536 both leave it
    // clear.
    case Keyword::TestZ: failFlag_ = static_cast<std::uint16_t>(variables_.numberOf(first)); break;
    case Keyword::Fail: failFlag_ = 1; break;
    case Keyword::Success: failFlag_ = 0; break;
    case Keyword::OnFail: jumpTakingFlag(failFlag_ != 0); break;
    case Keyword::OnSuccess: jumpTakingFlag(failFlag_ == 0); break;
    case Keyword::Goto: jump(true); break;
    case Keyword::Call: call(); break;
    case Keyword::Return: returnFromCall(); break;
    case Keyword::Message: showMessage(); break;
    case Keyword::TMessage: showTimedMessage(); break;
    case Keyword::Prompt: promptUser(); break;
    case Keyword::Quit:
      // Only asks for the close; the loop ends through ending_, and endRun still runs before the
      // program goes.
      host_.requestQuit();
      ending_ = Ending::Command;
      break;
    case Keyword::End: ending_ = Ending::Command; break;
    case Keyword::Label:
    case Keyword::Comment:
    case Keyword::None: break;
  }
}

bool MacroInterpreter::hasParameters(std::size_t count, TextId complaint) {
  if (command_.count() == count) return true;
  logText(complaint);
  return false;
}

// ONFAIL and ONSUCCESS take the flag: it is clear after them whether they jump or not.
void MacroInterpreter::jumpTakingFlag(bool taken) {
  failFlag_ = 0;
  if (taken) jump(false);
}

void MacroInterpreter::set() {
  // Two forms are accepted: name = value with three parameters, and name = value1 op value2 with
  // five. A complaint leaves the variables as they were, and the macro goes on with the next line.
  if (command_.count() != 3 && command_.count() != 5) {
    logText(TextId::SetParameterCount);
    return;
  }
  const MacroValue& equals = command_.parameter(1);
  if (equals.kind != ValueKind::Character || equals.character != "=") {
    logText(TextId::SetEqualsMissing);
    return;
  }
  // Worked out before the target is stored, so an expression may use the old value of the variable
  // it sets.
  MacroValue result = command_.count() == 3 ? variables_.copyOf(command_.parameter(2))
                                            : combinedValue();
  const int variable =
      variables_.findOrCreate(variables_.textOf(command_.parameter(0)).substr(0, kMaxNameText));
  variables_.store(variable, std::move(result));
}

// value1 op value2 of the five-parameter SET.
MacroValue MacroInterpreter::combinedValue() {
  const MacroValue left = variables_.copyOf(command_.parameter(2));
  const MacroValue right = variables_.copyOf(command_.parameter(4));
  const MacroValue& op = command_.parameter(3);
  const std::string symbol = op.kind == ValueKind::Character ? op.character : std::string();
  const bool numbers = left.kind == ValueKind::Number && right.kind == ValueKind::Number;
  // 32-bit arithmetic wraps around.
  const auto wrap = [](std::int64_t n) {
    // The sum is formed in 64 bits, where it cannot overflow, and then cut to 32: 2147483647 + 1
    // becomes -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
  };
  if (symbol == "+" && numbers) return MacroValue::makeNumber(wrap(std::int64_t{left.number} + right.number));
  // One string operand is enough to join both as text, so 1 + "a" gives "1a". The result is secret
  // if either part is, which keeps a password marked when it is built into a longer text.
  if (symbol == "+") {
    return MacroValue::makeString(
        (variables_.textOf(left) + variables_.textOf(right)).substr(0, kMaxJoinedText),
        left.secret || right.secret);
  }
  if (symbol == "-" && numbers) return MacroValue::makeNumber(wrap(std::int64_t{left.number} - right.number));
  logText(symbol == "-" ? TextId::SetMinusOnString : TextId::SetOperatorMissing);
  // After the complaint set still stores this 0, so the target does not keep its former value.
  return MacroValue::makeNumber(0);
}

void MacroInterpreter::getIni() {
  if (!hasParameters(4, TextId::GetIniParameterCount)) return;
  for (const MacroValue& parameter : command_.parameters) {
    if (parameter.kind != ValueKind::String) {
      logText(TextId::GetIniParameterType);
      return;
    }
  }
  const std::string& file = command_.parameters[1].text;
  const std::string& section = command_.parameters[2].text;
  const std::string& key = command_.parameters[3].text;
  // A missing key gives the empty default, and the variable is stored all the same.
  std::string value = platform::ProfileString(section, key, "", file);
  value = cutToCharacters(value, kMaxIniValue);
  const int variable = variables_.findOrCreate(command_.parameters[0].text.substr(0, kMaxNameText));
  variables_.store(variable, MacroValue::makeString(std::move(value), NamesPassword(key)));
}

void MacroInterpreter::transmit(bool lineFeed) {
  std::string text;
  for (const MacroValue& parameter : command_.parameters) text += variables_.textOf(parameter);
  std::string bytes = platform::Utf8ToCp1252(text);
  // Added after the conversion; the line end sent is a carriage return alone.
  if (lineFeed) bytes += '\r';
  host_.sendBytes(bytes);
}

void MacroInterpreter::wait() {
  if (!hasParameters(1, TextId::WaitParameterCount)) return;
  waitTenths(variables_.numberOf(command_.parameter(0)));
}

void MacroInterpreter::waitTenths(std::int32_t tenths) {
  WaitTimer timer(tenths);
  while (!timer.expired() && !stopRequested_) {
    host_.pumpMessages(false);
    // Tested again because the messages just dispatched may have ended the wait; sleeping then
    // would last until some unrelated event.
    if (!timer.expired() && !stopRequested_) host_.waitForMessages();
  }
}

void MacroInterpreter::waitFor() {
  if (!hasParameters(2, TextId::WaitForParameterCount)) {
    // A malformed WAITFOR counts as a failed one, so a following ONFAIL jumps.
    failFlag_ = 1;
    return;
  }
  WaitTimer timer(variables_.numberOf(command_.parameter(0)));
  // Converted because the queue is compared byte by byte: "ä" is two bytes in UTF-8 but one in
  // Windows-1252.
  const std::string text = platform::Utf8ToCp1252(
      variables_.textOf(command_.parameter(1)).substr(0, kMaxJoinedText));
  ReceiveQueue& queue = host_.receiveQueue();
  std::size_t matched = 0;
  bool found = text.empty();
  while (!found) {
    // Characters after a full match stay in the queue for the next WAITFOR, and a partial match
    // survives from one round to the next. When waiting for "OK", the input "OOK" does not match:
    // the second O resets matched to 0, and K is then compared with O.
    while (!queue.empty() && matched < text.size()) {
      // A character that breaks a partial match is not compared again with the text's start.
      matched = queue.take() == static_cast<unsigned char>(text[matched]) ? matched + 1 : 0;
    }
    // A stop leaves the loop as if the text had come; endRun clears the flag then anyway. The time
    // limit is tested after this, so characters already queued are looked at even with a wait of
    // 0.
    found = matched == text.size() || stopRequested_;
    if (found || timer.expired()) break;
    host_.pumpMessages(false);
    if (queue.empty() && !timer.expired() && !stopRequested_) host_.waitForMessages();
  }
  failFlag_ = found ? 0 : 1;
}

void MacroInterpreter::jump(bool allowEmptyLabel) {
  if (!hasParameters(1, TextId::JumpParameterCount)) return;
  // Copied out of command_, which the search below overwrites with the lines it reads.
  const std::string label = variables_.textOf(command_.parameter(0)).substr(0, kMaxNameText);
  // ONFAIL and ONSUCCESS with an empty label just go on with the next line, while GOTO and CALL
  // search for a label that is empty.
  if (label.empty() && !allowEmptyLabel) return;
  // The search starts at the top, so labels before the jump are found and the first of two equal
  // ones wins. If it reaches the end of the file without a match, the next read ends the macro.
  file_.reopen();
  while (true) {
    const ParseResult result = readCommand();
    if (result != ParseResult::Command) {
      reportParseResult(result);
      logText(TextId::JumpLabelNotFound);
      return;
    }
    if (command_.keyword == Keyword::Label && variables_.textOf(command_.parameter(0)) == label)
      return;
  }
}

void MacroInterpreter::call() {
  if (callDepth_ == callStack_.size()) {
    logText(TextId::MacroCallsTooDeep);
    ending_ = Ending::Error;
    return;
  }
  // The counter as it stands after the CALL line was read, which is the place RETURN goes back to.
  callStack_[callDepth_++] = file_.lineCounter();
  jump(true);
}

void MacroInterpreter::returnFromCall() {
  if (!hasParameters(0, TextId::ReturnParameterCount)) return;
  if (callDepth_ < 1) {
    callDepth_ = 1;
    callStack_[0] = kNoCallLine;
  }
  const int target = callStack_[callDepth_ - 1];
  file_.reopen();
  std::string line;
  bool tooLong = false;
  // Skips lines unparsed until the counter is back at the saved value; the next command read is
  // then the line after the CALL.
  while (file_.lineCounter() < target) {
    if (!file_.readLine(line, tooLong)) {
      logText(TextId::ReturnAtTopLevel);
      return;
    }
  }
  --callDepth_;
}

void MacroInterpreter::showMessage() {
  std::string text;
  for (const MacroValue& parameter : command_.parameters) text += variables_.displayTextOf(parameter);
  // Built from display texts, unlike TRANSMIT, which sends the values themselves.
  host_.message(text.substr(0, kMaxJoinedText));
}

void MacroInterpreter::showTimedMessage() {
  if (!hasParameters(2, TextId::TMessageParameterCount)) return;
  const std::int32_t tenths = variables_.numberOf(command_.parameter(0));
  const std::string text = variables_.displayTextOf(command_.parameter(1)).substr(0, kMaxNameText);
  host_.timedMessage(text, WaitMilliseconds(tenths));
}

void MacroInterpreter::promptUser() {
  if (!hasParameters(2, TextId::PromptParameterCount)) return;
  const int variable =
      variables_.findOrCreate(variables_.textOf(command_.parameter(0)).substr(0, kMaxNameText));
  const std::string text = variables_.textOf(command_.parameter(1)).substr(0, kMaxNameText);
  const MacroValue current = variable >= 0 ? variables_.valueOf(variable) : MacroValue{};
  // Once secret, a variable stays so through later prompts, whatever their text says. The same
  // flag masks the typing and marks the stored answer.
  const bool secret = variables_.isSecret(current) || NamesPassword(text);
  const std::string answer = host_.prompt(text, variables_.textOf(current), secret);
  variables_.store(variable,
                   MacroValue::makeString(cutToCharacters(answer, kMaxPromptInput), secret));
}

}  // namespace telvari
