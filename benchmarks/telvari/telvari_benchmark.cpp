// telvari_benchmark [megabytes]: receives a set of files (5 MB unless told) from the service
// simulator over a pseudo-terminal with no line-rate limit, with the demo fetch macro, and
// reports the throughput and the CPU time the modem program used; then keeps a connected
// modem program idle for ten seconds and reports its CPU time over that span.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/dostime.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Run {
  double wallSeconds{0};
  double cpuSeconds{0};  // user and system
  int status{-1};
};

pid_t spawn(std::vector<std::string> args, const fs::path& output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv;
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
  if (wait4(pid, &status, 0, &usage) == pid) run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.wallSeconds = std::chrono::duration<double>(Clock::now() - started).count();
  run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return run;
}

class Session {
 public:
  explicit Session(const fs::path& root) : root_(root) {
    fs::create_directories(root_ / "windows");
    fs::create_directories(root_ / "work");
    fs::create_directories(root_ / "products");
    fs::create_directories(root_ / "downloads");
    std::ofstream(root_ / "windows/TELVARI.INI")
        << "[Config]\nPort=" << (root_ / "modem").string() << "\nMacroDelay=0\nHakemisto="
        << (root_ / "downloads").string() << "\n[AutoLogin]\nNumber=1\nInit=Z\nDialMethod=DT\n";
    std::ofstream(root_ / "windows/ORVIKO.INI")
        << "[Tietoliikenne]\nKäyttäjä=bench\nSalasana=mark\nParam=S:99:0 \n";
    fs::copy_file(fs::path(MACRO_DIR) / "haku.tmk", root_ / "work/haku.tmk");
    setenv("PILVIKKO_WINDIR", (root_ / "windows").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    fs::current_path(root_ / "work");
  }
  ~Session() {
    if (simulator_ > 0) {
      kill(simulator_, SIGTERM);
      waitpid(simulator_, nullptr, 0);
    }
  }

  void addProducts(std::size_t files, std::size_t bytesEach) {
    std::mt19937 random(1);
    for (std::size_t i = 0; i < files; ++i) {
      std::string bytes(bytesEach, '\0');
      for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
      const fs::path path = root_ / "products" / ("S00000" + std::to_string(10 + i) + ".GIF");
      std::ofstream(path, std::ios::binary) << bytes;
      platform::SetFileModificationTime(path.string(), 818000000 + static_cast<std::time_t>(i) * 60);
    }
  }
  bool startSimulator() {
    simulator_ = spawn({std::string(PROGRAM_DIR) + "/servicesim", "--link", (root_ / "modem").string(),
                        "--products", (root_ / "products").string(), "--log", (root_ / "simulator.log").string()},
                       root_ / "simulator.out");
    for (int i = 0; i < 500 && !fs::exists(root_ / "modem"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(root_ / "modem");
  }
  Run runTelvari(const std::string& macro) {
    const auto started = Clock::now();
    const pid_t pid = spawn({std::string(PROGRAM_DIR) + "/telvari", "-m" + macro}, root_ / "telvari.out");
    return waitFor(pid, started);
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

fs::path freshRoot(const char* name) {
  char pattern[] = "/tmp/telvari-benchmark-XXXXXX";
  const fs::path root = fs::path(mkdtemp(pattern)) / name;
  return root;
}

constexpr const char* kConnect =
    "TRANSMITLF \"ATZ\"\nWAITFOR 20 OK\nTRANSMITLF \"ATDT1\"\nWAITFOR 20 CONNECT\nWAITFOR 20 \"Tunnus:\"\n"
    "TRANSMITLF \"bench\"\nWAITFOR 20 \"Salasana:\"\nTRANSMITLF \"mark\"\nWAITFOR 20 \"HAKU>\"\n";

}  // namespace

int main(int argc, char** argv) {
  const double megabytes = argc > 1 ? std::atof(argv[1]) : 5.0;
  const std::size_t files = 10;
  const auto bytesEach = static_cast<std::size_t>(megabytes * 1024 * 1024 / files);

  {
    const fs::path root = freshRoot("transfer");
    Session session(root);
    session.addProducts(files, bytesEach);
    if (!session.startSimulator()) return 1;
    const Run run = session.runTelvari("haku.tmk");
    const double received = static_cast<double>(session.receivedBytes());
    std::printf("transfer: %.0f bytes in %zu files, %.2f s, %.0f KB/s; telvari CPU %.2f s (%.0f%% of the run), exit %d\n",
                received, files, run.wallSeconds, received / 1024 / run.wallSeconds, run.cpuSeconds,
                100 * run.cpuSeconds / run.wallSeconds, run.status);
    if (getenv("KEEP")) std::printf("kept %s\n", root.c_str()); else fs::remove_all(root.parent_path());
  }
  {
    const fs::path root = freshRoot("idle");
    Session session(root);
    session.writeMacro("short.tmk", std::string(kConnect) + "WAIT 0\nTRANSMITLF \"LOPETA\"\nWAITFOR 20 \"NO CARRIER\"\nQUIT\n");
    session.writeMacro("idle.tmk", std::string(kConnect) + "WAIT 100\nTRANSMITLF \"LOPETA\"\nWAITFOR 20 \"NO CARRIER\"\nQUIT\n");
    if (!session.startSimulator()) return 1;
    const Run brief = session.runTelvari("short.tmk");
    const Run idle = session.runTelvari("idle.tmk");
    const double idleWall = idle.wallSeconds - brief.wallSeconds;
    const double idleCpu = idle.cpuSeconds - brief.cpuSeconds;
    std::printf("idle: connected for %.2f s, telvari CPU %.3f s over it (%.2f%% of one core)\n", idleWall, idleCpu,
                100 * idleCpu / idleWall);
    fs::remove_all(root.parent_path());
  }
  return 0;
}
