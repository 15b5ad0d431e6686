// telvari_benchmark [--megabytes N] [--paced-kilobytes N] [--runs N] [pty|tcp|paced|idle...]:
//   pty    receives a set of files (5 MB unless told) from the service simulator over a
//          pseudo-terminal with no line-rate limit, with the demo fetch macro: throughput and
//          the CPU time of the modem program;
//   tcp    the same over a loopback connection (Port=tcp:...);
//   paced  a smaller fetch through a strictly paced 57600 bit/s line with characters arriving
//          one at a time: how close the transfer comes to the stop-and-wait limit of the line,
//          and the modem program's CPU time over it;
//   idle   a connected modem program left idle for ten seconds: its CPU time over that span.
// Each transfer runs --runs times (3 unless told); the summaries give min and median.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "benchmarks/telvari/pacedrelay.h"
#include "platform/core/dostime.h"

// Each section makes a throwaway directory tree, starts the service simulator and then the modem
// program as child processes, and prints one line per measurement from the modem program's wall
// time and CPU time. Session holds the tree and the simulator. The calls have a fixed order:
// products, simulator, port, modem program, because the port value is known only once the
// simulator runs and the modem program gets it through an INI file. The environment and the
// current directory belong to the whole process and are inherited by the children, so sessions run
// one after another.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The status stays -1 when the wait fails, and is also -1 for a process that a signal ended.
struct Run {
  double wallSeconds{0};
  double cpuSeconds{0};  // user and system
  int status{-1};
};

// Starts args[0], which must be a path since PATH is not searched, and returns its pid, or -1 when
// it could not be started. The output file is emptied first.
pid_t spawn(std::vector<std::string> args, const fs::path& output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in the order they were added, so descriptor 1 already is the output file when
  // 2 is made a copy of it.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which is a copy of its own and must stay unchanged
  // until posix_spawn has returned.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

Run waitFor(pid_t pid, Clock::time_point started) {
  Run run;
  int status = 0;
  rusage usage{};
  // wait4 gives the usage of this one child. RUSAGE_CHILDREN would add up every child reaped so
  // far, earlier runs and simulators included.
  if (wait4(pid, &status, 0, &usage) == pid) run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.wallSeconds = std::chrono::duration<double>(Clock::now() - started).count();
  // Whole seconds and microseconds are summed apart, so no carry is needed: 1 s 700000 us of user
  // time and 0 s 600000 us of system time give 1 + 1.3 = 2.3 s.
  run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return run;
}

class Session {
 public:
  // Needs a fresh root, as copy_file throws when its target exists. The changes to the environment
  // and the current directory outlast the object; the next session replaces them.
  explicit Session(const fs::path& root) : root_(root) {
    fs::create_directories(root_ / "windows");
    fs::create_directories(root_ / "work");
    fs::create_directories(root_ / "products");
    fs::create_directories(root_ / "downloads");
    std::ofstream(root_ / "windows/ORVIKO.INI")
        << "[Tietoliikenne]\nKäyttäjä=bench\nSalasana=mark\nParam=S:99:0 \n";
    fs::copy_file(fs::path(MACRO_DIR) / "haku.tmk", root_ / "work/haku.tmk");
    setenv("PILVIKKO_WINDIR", (root_ / "windows").c_str(), 1);
    // The last argument 0 lets a platform already set by the caller win.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Macros are named to the modem program without a directory, and this is where they lie.
    fs::current_path(root_ / "work");
  }
  ~Session() {
    // The test matters: simulator_ is -1 when nothing was started, and kill with -1 would signal
    // every process the user may signal.
    if (simulator_ > 0) {
      kill(simulator_, SIGTERM);
      waitpid(simulator_, nullptr, 0);
    }
  }

  void addProducts(std::size_t files, std::size_t bytesEach) {
    // The fixed seed makes the same bytes in every run, so the runs can be compared.
    std::mt19937 random(1);
    for (std::size_t i = 0; i < files; ++i) {
      std::string bytes(bytesEach, '\0');
      for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
      // Two digits after the prefix keep the name at eight characters for up to 90 files: the
      // first is S0000010.GIF.
      const fs::path path = root_ / "products" / ("S00000" + std::to_string(10 + i) + ".GIF");
      std::ofstream(path, std::ios::binary) << bytes;
      // The times are a minute apart whatever the moment of writing: file 3 gets 818000180.
      platform::SetFileModificationTime(path.string(), 818000000 + static_cast<std::time_t>(i) * 60);
    }
  }
  // The simulator on a pseudo-terminal (reached through the link root/modem), or listening on
  // a loopback port; returns the Port value that reaches it, empty when it did not start.
  std::string startSimulator(bool network = false) {
    std::vector<std::string> args = {std::string(PROGRAM_DIR) + "/servicesim", "--products",
                                      (root_ / "products").string(), "--log", (root_ / "simulator.log").string()};
    // Port 0 lets the system pick a free port, so the real address has to come from the
    // simulator's first line of output.
    if (network) args.insert(args.end(), {"--listen", "127.0.0.1:0"});
    else args.insert(args.end(), {"--link", (root_ / "modem").string()});
    simulator_ = spawn(args, root_ / "simulator.out");
    // Looks every 10 ms, for about five seconds at most. The file is opened anew each time because
    // another process is writing it.
    for (int i = 0; i < 500; ++i) {
      std::string first;
      std::getline(std::ifstream(root_ / "simulator.out"), first);
      if (!first.empty() && (network || fs::exists(root_ / "modem"))) return network ? first : (root_ / "modem").string();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }
  // Must come before the modem program is started. The temporary stream is closed at the end of
  // the statement, so the file is complete by then.
  void usePort(const std::string& port) {
    std::ofstream(root_ / "windows/TELVARI.INI")
        << "[Config]\nPort=" << port << "\nSpeed=10\nMacroDelay=0\nHakemisto=" << (root_ / "downloads").string()
        << "\n[AutoLogin]\nNumber=1\nInit=Z\nDialMethod=DT\n";
  }
  pid_t startTelvari(const std::string& macro) {
    return spawn({std::string(PROGRAM_DIR) + "/telvari", "-m" + macro}, root_ / "telvari.out");
  }
  Run runTelvari(const std::string& macro) {
    // Taken before the start, so the wall time includes loading the program.
    const auto started = Clock::now();
    return waitFor(startTelvari(macro), started);
  }
  std::uintmax_t receivedBytes() const {
    std::uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator(root_ / "downloads")) total += entry.file_size();
    return total;
  }
  void writeMacro(const std::string& name, const std::string& text) { std::ofstream(root_ / "work" / name) << text; }

 private:
  fs::path root_;
  pid_t simulator_{-1};
};

// Only the unique parent is created here; Session creates the named directory inside it.
fs::path freshRoot(const char* name) {
  char pattern[] = "/tmp/telvari-benchmark-XXXXXX";
  const fs::path root = fs::path(mkdtemp(pattern)) / name;
  return root;
}

void removeRoot(const fs::path& root) {
  // KEEP counts even when set to an empty value. Otherwise the parent made by mkdtemp goes, and
  // the named directory with it.
  if (getenv("KEEP")) std::printf("kept %s\n", root.c_str());
  else fs::remove_all(root.parent_path());
}

// Shared by both idle macros, so that their connecting costs cancel out.
constexpr const char* kConnect =
    "TRANSMITLF \"ATZ\"\nWAITFOR 20 OK\nTRANSMITLF \"ATDT1\"\nWAITFOR 20 CONNECT\nWAITFOR 20 \"Tunnus:\"\n"
    "TRANSMITLF \"bench\"\nWAITFOR 20 \"Salasana:\"\nTRANSMITLF \"mark\"\nWAITFOR 20 \"HAKU>\"\n";

// min and median need at least one value. The summaries are reached only after every run has added
// one, and main keeps the number of runs at 1 or more.
struct Figures {
  std::vector<double> values;
  void add(double value) { values.push_back(value); }
  double min() const { return *std::min_element(values.begin(), values.end()); }
  double median() const {
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    // An even count gives the upper of the two middle values: 1, 2, 3, 4 gives 3.
    return sorted[sorted.size() / 2];
  }
};

// A fetch of `megabytes` in ten files with no line-rate limit, over a pseudo-terminal or a
// loopback connection.
void unlimitedTransfer(double megabytes, bool network, int runs) {
  const std::size_t files = 10;
  // The default 5 MB makes ten files of 524288 bytes; a fraction of a byte is dropped.
  const auto bytesEach = static_cast<std::size_t>(megabytes * 1024 * 1024 / files);
  Figures seconds, cpu;
  for (int run = 0; run < runs; ++run) {
    const fs::path root = freshRoot(network ? "tcp" : "transfer");
    Session session(root);
    session.addProducts(files, bytesEach);
    const std::string port = session.startSimulator(network);
    if (port.empty()) return;
    session.usePort(port);
    const Run result = session.runTelvari("haku.tmk");
    // Counts what arrived on disk, not what was offered, so a transfer cut short does not pass for
    // a fast one.
    const double received = static_cast<double>(session.receivedBytes());
    std::printf("%s: %.0f bytes in %zu files, %.2f s, %.0f KB/s; telvari CPU %.2f s (%.0f%% of the run), exit %d\n",
                network ? "tcp" : "pty", received, files, result.wallSeconds, received / 1024 / result.wallSeconds,
                result.cpuSeconds, 100 * result.cpuSeconds / result.wallSeconds, result.status);
    seconds.add(result.wallSeconds);
    cpu.add(result.cpuSeconds);
    removeRoot(root);
  }
  std::printf("%s summary: %.2f MB, wall min %.2f s median %.2f s; CPU min %.2f s median %.2f s\n",
              network ? "tcp" : "pty", megabytes, seconds.min(), seconds.median(), cpu.min(), cpu.median());
}

// A fetch through the strictly paced relay at 57600 bit/s, characters arriving one at a time.
void pacedTransfer(double kilobytes, int runs) {
  constexpr long kRate = 57600;
  const std::size_t files = 4;
  const auto bytesEach = static_cast<std::size_t>(kilobytes * 1024 / files);
  Figures efficiency, load, perCharacter;
  for (int run = 0; run < runs; ++run) {
    const fs::path root = freshRoot("paced");
    Session session(root);
    session.addProducts(files, bytesEach);
    const std::string port = session.startSimulator();
    if (port.empty()) return;
    // Declared after the session and so destroyed before it: the relay thread has ended and its
    // descriptors are closed before the simulator is terminated.
    bench::PacedRelay relay(kRate, port);
    if (!relay.ready()) return;
    session.usePort(relay.programPath());
    const auto started = Clock::now();
    const pid_t telvari = session.startTelvari("haku.tmk");
    // The relay reads the CPU time when the start packet passes, so it must have the pid by then.
    relay.watch(telvari);
    const Run result = waitFor(telvari, started);
    // finish joins the relay thread, so nothing writes the figures any more when they are read.
    const bench::PacedTransfer t = relay.finish();
    // Without a complete transfer the seconds and the character counts are zero, and the divisions
    // below would have no meaning.
    if (!t.complete) {
      std::printf("paced: no complete transfer seen (exit %d)\n", result.status);
      return;
    }
    // 1.0 would mean a character was always crossing in one direction or the other; a limit of
    // 28.5 s against 30.0 s taken gives 0.95.
    const double ratio = t.limitSeconds / t.seconds;
    const double share = t.cpuSeconds / t.seconds;
    const double micros = 1e6 * t.cpuSeconds / static_cast<double>(t.charactersDown);
    std::printf("paced %ld bit/s: %.0f bytes received; %ld characters down, %ld up in %.2f s, limit %.2f s: "
                "efficiency %.4f; telvari CPU %.2f s over the transfer (%.1f%% of a core, %.1f us per character), exit %d\n",
                kRate, static_cast<double>(session.receivedBytes()), t.charactersDown, t.charactersUp, t.seconds,
                t.limitSeconds, ratio, t.cpuSeconds, 100 * share, micros, result.status);
    efficiency.add(ratio);
    load.add(100 * share);
    perCharacter.add(micros);
    removeRoot(root);
  }
  std::printf("paced summary: efficiency min %.4f median %.4f; CPU min %.1f%% median %.1f%%; "
              "per character min %.1f us median %.1f us\n",
              efficiency.min(), efficiency.median(), load.min(), load.median(), perCharacter.min(),
              perCharacter.median());
}

// Runs two macros that differ only in the WAIT and subtracts the short run from the long one,
// which removes start, login and logout. With 11.2 s and 1.2 s of wall time and 0.21 s and 0.20 s
// of CPU, 0.01 s over 10 s remains, or 0.10%.
void idleConnection() {
  const fs::path root = freshRoot("idle");
  Session session(root);
  session.writeMacro("short.tmk", std::string(kConnect) + "WAIT 0\nTRANSMITLF \"LOPETA\"\nWAITFOR 20 \"NO CARRIER\"\nQUIT\n");
  session.writeMacro("idle.tmk", std::string(kConnect) + "WAIT 100\nTRANSMITLF \"LOPETA\"\nWAITFOR 20 \"NO CARRIER\"\nQUIT\n");
  const std::string port = session.startSimulator();
  if (port.empty()) return;
  session.usePort(port);
  const Run brief = session.runTelvari("short.tmk");
  const Run idle = session.runTelvari("idle.tmk");
  const double idleWall = idle.wallSeconds - brief.wallSeconds;
  const double idleCpu = idle.cpuSeconds - brief.cpuSeconds;
  std::printf("idle: connected for %.2f s, telvari CPU %.3f s over it (%.2f%% of one core)\n", idleWall, idleCpu,
              100 * idleCpu / idleWall);
  removeRoot(root);
}

}  // namespace

int main(int argc, char** argv) {
  double megabytes = 5.0;
  double pacedKilobytes = 160.0;
  int runs = 3;
  std::vector<std::string> sections;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    // An option without a value after it falls through to the sections and is reported there as
    // unknown.
    if (word == "--megabytes" && i + 1 < argc) megabytes = std::atof(argv[++i]);
    else if (word == "--paced-kilobytes" && i + 1 < argc) pacedKilobytes = std::atof(argv[++i]);
    else if (word == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else sections.push_back(word);
  }
  if (sections.empty()) sections = {"pty", "tcp", "paced", "idle"};
  // Sections run in the order given, a repeated one again; an unknown word does not stop the rest.
  for (const std::string& section : sections) {
    if (section == "pty") unlimitedTransfer(megabytes, false, runs);
    else if (section == "tcp") unlimitedTransfer(megabytes, true, runs);
    else if (section == "paced") pacedTransfer(pacedKilobytes, runs);
    else if (section == "idle") idleConnection();
    else std::fprintf(stderr, "unknown section %s\n", section.c_str());
  }
  return 0;
}
