// Nothing that arrives is lost: a filing pass killed at any point leaves every arrived file
// either still in the download directory, whole, or whole where it belongs, never neither and
// never half of one. The download directory lies on another file system where one is at hand
// (/dev/shm), so that the moves are copies, which have more points to be killed at.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "orviko/fetch/tests/fetchtest.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using fetchtest::FetchTest;

struct Arrival {
  std::string name;      // in the download directory
  std::string bytes;     // as it arrived
  fs::path target;       // where it belongs
  std::string contents;  // what it holds there
};

std::string randomBytes(std::mt19937& random, std::size_t size) {
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

class FilingKillTest : public FetchTest {
 protected:
  void SetUp() override {
    char pattern[] = "/dev/shm/pilvikko-siirto-XXXXXX";
    if (mkdtemp(pattern)) {
      struct stat shm {}, work {};
      ::stat(pattern, &shm);
      ::stat(workspace_.cwd().c_str(), &work);
      if (shm.st_dev != work.st_dev) downloadDir_ = pattern;
      else fs::remove(pattern);
    }
    if (downloadDir_.empty()) downloadDir_ = download();
    writeStore({{"RAD", "R", "Tutka"}, {"SAT", "S", "Satelliitti"}}, "Hakemisto=" + downloadDir_.string() + "\n",
               "[Asetukset]\nPoistaVanhat=0\n");
  }
  void TearDown() override {
    if (downloadDir_ != download()) fs::remove_all(downloadDir_);
  }

  // A batch of arrivals, half directly named and half wrapped, some large.
  void deliverBatch(int batch) {
    const char* kinds[] = {"KZ_KUVA", "KZ_TEKSTI", "KZ_LUETTELO", "KZ_ASENNUS", "KZ_TAUSTA"};
    for (int i = 0; i < 8; ++i) {
      const std::size_t size = i % 4 == 0 ? 200000 + random_() % 300000 : 1 + random_() % 20000;
      const std::string content = randomBytes(random_, size);
      char stem[16];
      std::snprintf(stem, sizeof stem, "%c%02d%02d%02d%d", i % 3 ? 'S' : 'R', 1 + batch / 28, 1 + batch % 28, i, i % 6);
      Arrival arrival;
      if (i % 2 == 0) {
        arrival = {std::string(stem) + ".GIF", content, store(std::string("KUVAT/") + stem[0] + "/" + stem + ".GIF"), content};
      } else {
        const std::string kind = kinds[(i / 2) % 5];
        const std::string newName = kind == "KZ_TEKSTI" ? std::string(stem) + ".TXT" : std::string(stem) + ".DAT";
        const std::string base = kind == "KZ_LUETTELO"  ? "LUETTELO/"
                                 : kind == "KZ_ASENNUS" ? "PAIVITYS/"
                                 : kind == "KZ_TAUSTA"  ? std::string("TAUSTAT/") + stem[0] + "/"
                                                        : std::string("KUVAT/") + stem[0] + "/";
        arrival = {kind + "." + newName, wrapped(kind, newName, content), store(base + newName), content};
      }
      testsupport::writeFile(downloadDir_ / arrival.name, arrival.bytes);
      arrivals_.push_back(arrival);
    }
  }

  // Starts the filing pass and kills it after `delay`; whether it ended by itself first.
  bool fileUntilKilled(std::chrono::microseconds delay) {
    char program[] = FILING_VICTIM;
    char* argv[] = {program, nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, program, nullptr, nullptr, argv, environ), 0);
    const auto end = std::chrono::steady_clock::now() + delay;
    bool ended = false;
    while (!(ended = waitpid(pid, nullptr, WNOHANG) == pid) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    return ended;
  }

  // Every arrival is whole in the download directory or whole at its target.
  void expectNothingLostOrHalf(const std::string& when) {
    for (const Arrival& arrival : arrivals_) {
      const fs::path pending = downloadDir_ / arrival.name;
      const bool waiting = fs::exists(pending);
      const bool filed = fs::exists(arrival.target);
      if (waiting) {
        EXPECT_TRUE(testsupport::readFile(pending) == arrival.bytes) << when << ": " << arrival.name << " changed";
      }
      if (filed) {
        EXPECT_TRUE(testsupport::readFile(arrival.target) == arrival.contents) << when << ": " << arrival.target << " half";
      }
      EXPECT_TRUE(waiting || filed) << when << ": " << arrival.name << " lost";
    }
  }

  std::chrono::microseconds wholePass() {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(fileUntilKilled(std::chrono::seconds(30)));
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  }

  fs::path downloadDir_;
  std::vector<Arrival> arrivals_;
  std::mt19937 random_{20261225};
};

// Each kill meets a fresh batch, and lands between the start of the pass (measured as the run
// of a program that finds nothing to file) and its end (measured on a batch of the same size).
TEST_F(FilingKillTest, AKilledPassLosesNothingAndLeavesNothingHalf) {
  const std::chrono::microseconds startUp = wholePass();
  deliverBatch(0);
  const std::chrono::microseconds whole = wholePass();
  expectNothingLostOrHalf("after a whole pass");
  std::uniform_int_distribution<long> delay(startUp.count() * 9 / 10, whole.count() * 11 / 10);
  int interrupted = 0;
  for (int attempt = 1; attempt <= 50; ++attempt) {
    deliverBatch(attempt);
    if (!fileUntilKilled(std::chrono::microseconds(delay(random_)))) ++interrupted;
    expectNothingLostOrHalf("kill " + std::to_string(attempt));
  }
  wholePass();
  expectNothingLostOrHalf("at the end");
  for (const Arrival& arrival : arrivals_) EXPECT_TRUE(fs::exists(arrival.target)) << arrival.name;
  EXPECT_TRUE(namesIn(downloadDir_).empty());
  RecordProperty("passes_killed", interrupted);
}

}  // namespace
