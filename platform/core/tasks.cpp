/*
 * Starts child processes and keeps a table from task handles to process ids. StartProgram adds an
 * entry, IsTaskRunning polls it and marks it ended, and ForgetTask removes it and leaves the
 * waiting to a thread. The table and the handle counter have no lock, so these calls must not
 * overlap between threads. The show command travels in the child's environment, where
 * StartupShowCommand reads it on the other side.
 */
#include "platform/core/tasks.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/core/modules.h"

extern char** environ;

namespace {

constexpr const char* kShowVariable = "PILVIKKO_SHOW";
// Lies far above 32, so a handle can't be mistaken for an error code.
constexpr HTASK kFirstTaskHandle = 0x1000;

struct Task {
  pid_t pid{0};
  // Once this is false the child has been collected and the system may reuse its pid, so the pid
  // must not be waited for again.
  bool running{true};
};

std::map<HTASK, Task>& tasks() {
  static std::map<HTASK, Task> table;
  return table;
}

std::vector<std::string> splitWords(const std::string& commandLine) {
  std::vector<std::string> words;
  std::istringstream in(commandLine);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// What follows the first word, without the blanks before it.
std::string commandTail(const std::string& commandLine) {
  const std::size_t wordStart = commandLine.find_first_not_of(' ');
  // For "  notepad   my file.txt" the word starts at 2 and ends at 9, the tail starts at 12, and
  // "my file.txt" is returned. A line of blanks alone finds no end and gives an empty tail.
  const std::size_t wordEnd = commandLine.find(' ', wordStart);
  if (wordEnd == std::string::npos) return {};
  const std::size_t tailStart = commandLine.find_first_not_of(' ', wordEnd);
  return tailStart == std::string::npos ? std::string() : commandLine.substr(tailStart);
}

bool isTextViewerName(std::string name) {
  // The character is taken as unsigned because tolower is undefined for negative values, which
  // UTF-8 bytes can be in a signed char.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name == "notepad" || name == "notepad.exe";
}

std::vector<std::string> environmentWithShow(int show) {
  std::vector<std::string> env;
  // The "=" belongs to the prefix, so a longer name that merely begins alike is kept. This
  // program's own inherited value is dropped, leaving the child exactly one.
  const std::string prefix = std::string(kShowVariable) + "=";
  for (char** entry = environ; entry && *entry; ++entry)
    if (std::strncmp(*entry, prefix.c_str(), prefix.size()) != 0) env.emplace_back(*entry);
  env.push_back(prefix + std::to_string(show));
  return env;
}

// The pointers borrow the strings' storage: the vector must stay alive and unchanged until the
// spawn call has returned. The final null ends the array, as argv and envp require.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (auto& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

HTASK errorCodeFor(int spawnError) {
  switch (spawnError) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOMEM: return ERROR_OUT_OF_MEMORY;
    default: return ERROR_INVALID_EXE;
  }
}

}  // namespace

HTASK StartProgram(const std::string& commandLine, int show) {
  std::vector<std::string> args = splitWords(commandLine);
  if (args.empty()) return ERROR_FILE_NOT_FOUND;
  const bool viewer = isTextViewerName(args[0]);
  if (viewer) {
    // The text viewer takes its whole command tail as the name of the file it opens, so a
    // path with blanks in it stays one argument.
    const std::string file = commandTail(commandLine);
    // The variable's whole value becomes the program name; it is not split into words.
    args = {ChosenTextViewer()};
    if (args[0].empty()) return ERROR_FILE_NOT_FOUND;
    if (!file.empty()) args.push_back(file);
  } else {
    args[0] = platform::ResolveProgramFile(args[0], platform::FileKind::Program);
    if (args[0].empty()) return ERROR_FILE_NOT_FOUND;
  }
  std::vector<std::string> env = environmentWithShow(show);
  std::vector<char*> argv = pointersTo(args);
  std::vector<char*> envp = pointersTo(env);
  pid_t pid = 0;
  // The viewer may be a bare name, which posix_spawnp looks up in PATH; another program is started
  // from its resolved file name. Both calls return the error number instead of setting errno.
  const int error = viewer ? posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data())
                           : posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data());
  if (error != 0) return errorCodeFor(error);
  // Handles count upwards and are not reused, so a forgotten handle does not come to mean a later
  // task.
  static HTASK nextHandle = kFirstTaskHandle;
  const HTASK handle = nextHandle++;
  tasks()[handle] = Task{pid, true};
  return handle;
}

std::string ChosenTextViewer() {
  const char* chosen = std::getenv("PILVIKKO_TEXT_VIEWER");
  return chosen ? chosen : "";
}

bool IsTaskRunning(HTASK task) {
  auto found = tasks().find(task);
  if (found == tasks().end()) return false;
  Task& entry = found->second;
  if (entry.running) {
    int status = 0;
    const pid_t result = waitpid(entry.pid, &status, WNOHANG);
    // waitpid gives 0 while the child runs and its pid once it has ended. ECHILD means there is no
    // such child left to wait for, which also counts as ended.
    if (result == entry.pid || (result < 0 && errno == ECHILD)) entry.running = false;
  }
  return entry.running;
}

// Nobody asks about the child any more, so nothing else would collect its end: a detached
// thread waits for it, which works with or without a message loop.
void ForgetTask(HTASK task) {
  auto found = tasks().find(task);
  if (found == tasks().end()) return;
  // Copied because erase destroys the entry that found refers to.
  const Task entry = found->second;
  tasks().erase(found);
  if (!entry.running) return;
  // The thread holds its own copy of the pid and never touches the table, so it needs no lock. A
  // wait interrupted by a signal is started again.
  std::thread([pid = entry.pid] {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

namespace platform {

int StartupShowCommand() {
  const char* value = std::getenv(kShowVariable);
  if (!value || !*value) return SW_SHOWNORMAL;
  return std::atoi(value);
}

}  // namespace platform
