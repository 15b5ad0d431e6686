// The real modem program, started with -m like the main program starts it, against the real
// service simulator on a pseudo-terminal, with the demo installation's macro files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "platform/core/dostime.h"
#include "telvari/transfer/packetcodec.h"
#include "testsupport/childprocess.h"
#include "testsupport/localtime.h"
#include "testsupport/workspace.h"

namespace telvari::testing {
namespace {

namespace fs = std::filesystem;
using testsupport::ChildProcess;
using std::chrono::seconds;

// Shared by the settings file, the simulator's options and the drop macros, which must agree for a
// login; the first test also searches the logs for it.
constexpr const char* kPassword = "Sala1nen";


// The same seed gives the same bytes on every run, so a failure can be repeated. Size 0 gives an
// empty string.
std::string randomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

class EndToEndTest : public ::testing::Test {
 protected:
  // The 0 passed to setenv keeps a platform that the environment already names.
  void SetUp() override {
    // The programs started here have no display either.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    fs::create_directories(products());
    fs::create_directories(downloads());
    usePort(modem().string());
    // An entry holds the first letter of the names, the greatest number of files and the time they
    // must be newer than; S:05:0 asks for at most five S files of any age.
    setFetchList("A:99:0 B:99:0 ^:99:0 S:05:0 ");
    // The command lines name macros without a directory, so the copies go into the working
    // directory.
    for (const char* macro : {"haku.tmk", "login.tmk", "logout.wsm", "test.tmk"})
      fs::copy_file(fs::path(TELVARI_MACRO_DIR) / macro, workspace_.cwd() / macro);
  }

  fs::path products() const { return workspace_.root() / "products"; }
  fs::path downloads() const { return workspace_.root() / "downloads"; }
  // The simulator makes its terminal reachable under this path, and the port setting names the
  // same path.
  fs::path modem() const { return workspace_.root() / "modem"; }
  fs::path simulatorLog() const { return workspace_.root() / "simulator.log"; }
  static std::string program(const char* name) { return std::string(PILVIKKO_PROGRAM_DIR_FOR_TESTS) + "/" + name; }

  // `config` adds lines to [Config].
  void usePort(const std::string& port, const std::string& config = {}) {
    testsupport::writeFile(workspace_.windir() / "TELVARI.INI",
                           "[Config]\nPort=" + port + "\nMacroDelay=0\nHakemisto=" + downloads().string() +
                               "\n" + config + "[AutoLogin]\nNumber=0201234567\nInit=Z\nDialMethod=DT\n");
  }
  void setFetchList(const std::string& list) {
    testsupport::writeFile(workspace_.windir() / "ORVIKO.INI",
                           "[Tietoliikenne]\nKäyttäjä=kalle\nSalasana=" + std::string(kPassword) +
                               "\nParam=" + list + "\n");
  }
  void addProduct(const std::string& name, const std::string& bytes, std::time_t time) {
    testsupport::writeFile(products() / name, bytes);
    platform::SetFileModificationTime((products() / name).string(), time);
  }

  void startSimulator(std::vector<std::string> faults = {}) {
    std::vector<std::string> args = {program("servicesim"), "--link", modem().string(), "--products",
                                     products().string(), "--user", "kalle", "--password", kPassword,
                                     "--log", simulatorLog().string(), "--exit-on-hangup",
                                     "--retransmit-ms", "1500", "--guard-ms", "200"};
    args.insert(args.end(), faults.begin(), faults.end());
    simulator_ = std::make_unique<ChildProcess>(args, (workspace_.root() / "simulator.out").string());
    ASSERT_TRUE(simulator_->started());
    const auto end = std::chrono::steady_clock::now() + seconds(5);
    while (!fs::exists(modem()) && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(modem()));
  }
  // The simulator as a modem emulator on a free loopback port; the modem program is set to
  // reach it with `scheme` ("tcp" or "telnet").
  void startNetworkSimulator(const std::string& scheme, std::vector<std::string> faults = {}) {
    std::vector<std::string> args = {program("servicesim"), "--listen", "127.0.0.1:0", "--products",
                                     products().string(), "--log", simulatorLog().string(), "--exit-on-hangup",
                                     "--retransmit-ms", "1500", "--guard-ms", "200"};
    args.insert(args.end(), faults.begin(), faults.end());
    simulator_ = std::make_unique<ChildProcess>(args, (workspace_.root() / "simulator.out").string());
    ASSERT_TRUE(simulator_->started());
    std::string port;
    const auto end = std::chrono::steady_clock::now() + seconds(5);
    while (port.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      port = testsupport::readFile(workspace_.root() / "simulator.out");
    }
    ASSERT_EQ(port.compare(0, 14, "tcp:127.0.0.1:"), 0) << port;
    usePort(scheme + port.substr(3, port.find('\n') - 3));
  }
  // `started` sees the program as soon as it runs.
  std::optional<int> runTelvari(const std::string& commandLine, seconds timeout,
                                const std::function<void(ChildProcess&)>& started = {}) {
    std::vector<std::string> args = {program("telvari")};
    if (!commandLine.empty()) args.push_back(commandLine);
    ChildProcess telvari(args, telvariOutput().string());
    if (started) started(telvari);
    const std::optional<int> status = telvari.wait(timeout);
    if (status != 0) ADD_FAILURE() << "telvari said:\n" << testsupport::readFile(telvariOutput());
    return status;
  }
  fs::path telvariOutput() const { return workspace_.root() / "telvari.out"; }
  std::string simulatorEvents() const { return testsupport::readFile(simulatorLog()); }
  // The number of the packet the simulator was sending when the receiver stopped the transfer;
  // 0 when it did not.
  int stoppedAtPacket() const {
    const std::string events = simulatorEvents();
    const std::string stopped = "transfer ended: stopped by the receiver at packet ";
    const std::size_t at = events.find(stopped);
    return at == std::string::npos ? 0 : std::atoi(events.c_str() + at + stopped.size());
  }
  // Nothing of a file stays: neither in the download directory nor as "xfer.tmp".
  void expectNothingOfTheFile() {
    EXPECT_TRUE(downloaded().empty());
    EXPECT_FALSE(fs::exists(workspace_.cwd() / "xfer.tmp"));
  }

  std::vector<std::string> downloaded() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(downloads())) names.push_back(entry.path().filename().string());
    // A directory is read in no fixed order; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }
  void expectDelivered(const std::string& name) {
    // Compared inside EXPECT_TRUE so that a failure prints the name and not the binary contents.
    EXPECT_TRUE(testsupport::readFile(downloads() / name) == testsupport::readFile(products() / name)) << name;
    std::time_t sent = 0, received = 0;
    // Without both times the comparison below would mean nothing, so a missing file ends the check
    // here.
    ASSERT_TRUE(platform::FileModificationTime((products() / name).string(), sent));
    ASSERT_TRUE(platform::FileModificationTime((downloads() / name).string(), received)) << name;
    EXPECT_EQ(received, sent) << name;
  }

  testsupport::ScopedWorkspace workspace_;
  // Declared after workspace_ and so destroyed before it: the simulator is gone before the
  // directories it uses.
  std::unique_ptr<ChildProcess> simulator_;
};

TEST_F(EndToEndTest, TheFetchMacroBringsTheNewFilesByteForByte) {
  addProduct("A1234567.TXT", "Sääennuste\r\n", testsupport::LocalTime(1995, 12, 3, 6, 0, 0));
  // An empty product must still arrive as a file of its own.
  addProduct("B1234567.TXT", "", testsupport::LocalTime(1995, 12, 3, 6, 0, 2));
  addProduct("R1234567.GIF", randomBytes(100, 1), testsupport::LocalTime(1995, 12, 3, 7, 0, 0));
  // Three sizes lie around 896, one below, exact and one above; the others run from a single byte
  // to 70000.
  const std::size_t sizes[] = {1, 895, 896, 897, 20000, 70000};
  // The files get the times 8:00 to 8:05 in turn. With a limit of five, the oldest of the six,
  // S1234560, is the one left out.
  for (std::size_t i = 0; i < std::size(sizes); ++i)
    addProduct("S123456" + std::to_string(i) + ".GIF", randomBytes(sizes[i], static_cast<unsigned>(i)),
               testsupport::LocalTime(1995, 12, 3, 8, static_cast<int>(i), 0));
  startSimulator();
  EXPECT_EQ(runTelvari("-mhaku.tmk", seconds(60)), 0);

  // At most five of S, the newest; nothing of R, which was not asked for.
  EXPECT_EQ(downloaded(), (std::vector<std::string>{"A1234567.TXT", "B1234567.TXT", "S1234561.GIF",
                                                     "S1234562.GIF", "S1234563.GIF", "S1234564.GIF",
                                                     "S1234565.GIF"}));
  for (const std::string& name : downloaded()) expectDelivered(name);
  // A finished fetch must not leave its temporary file behind.
  EXPECT_FALSE(fs::exists(workspace_.cwd() / "xfer.tmp"));
  const std::string events = simulatorEvents();
  EXPECT_NE(events.find("login: kalle"), std::string::npos) << events;
  EXPECT_NE(events.find("logout"), std::string::npos) << events;
  // The password is sent during the login, but neither the simulator's log nor the modem program's
  // output may show it.
  EXPECT_EQ(events.find(kPassword), std::string::npos);
  EXPECT_EQ(testsupport::readFile(telvariOutput()).find(kPassword), std::string::npos);
  // The simulator was told to exit on hangup, so its own exit with 0 shows that the line was hung
  // up.
  EXPECT_EQ(simulator_->wait(seconds(5)), 0);
}

TEST_F(EndToEndTest, OnlyFilesNewerThanTheLastOneAreSent) {
  addProduct("S0000001.GIF", "old", testsupport::LocalTime(1995, 12, 3, 8, 0, 0));
  addProduct("S0000002.GIF", "new", testsupport::LocalTime(1995, 12, 3, 9, 0, 0));
  // The time reads 1995-12-03 08:00:00, exactly that of S0000001.GIF: an equal time does not count
  // as newer, and only the file from 9:00 comes.
  setFetchList("A:99:0 S:05:19951203080000 ");
  startSimulator();
  EXPECT_EQ(runTelvari("-mhaku.tmk", seconds(30)), 0);
  EXPECT_EQ(downloaded(), std::vector<std::string>{"S0000002.GIF"});
}

TEST_F(EndToEndTest, CorruptedPacketsAreAskedAgain) {
  addProduct("S0000001.GIF", randomBytes(30000, 3), testsupport::LocalTime(1995, 12, 3, 8, 0, 0));
  addProduct("S0000002.GIF", randomBytes(5000, 4), testsupport::LocalTime(1995, 12, 3, 8, 5, 0));
  // The named packet gives the log checks below a certain fault to find; the random rate adds
  // others, and the fixed seed keeps them repeatable.
  startSimulator({"--corrupt-packet", "3:2", "--corrupt-rate", "0.0002", "--seed", "7"});
  EXPECT_EQ(runTelvari("-mhaku.tmk", seconds(60)), 0);
  expectDelivered("S0000001.GIF");
  expectDelivered("S0000002.GIF");
  const std::string events = simulatorEvents();
  EXPECT_NE(events.find("fault: corrupt packet 3"), std::string::npos) << events;
  EXPECT_NE(events.find("retransmit packet 3 (asked again)"), std::string::npos) << events;
}

TEST_F(EndToEndTest, ARepeatedPacketChangesNothing) {
  addProduct("S0000001.GIF", randomBytes(5000, 5), testsupport::LocalTime(1995, 12, 3, 8, 0, 0));
  startSimulator({"--repeat-packet", "4"});
  EXPECT_EQ(runTelvari("-mhaku.tmk", seconds(30)), 0);
  // A packet written twice would make the file differ from the product.
  expectDelivered("S0000001.GIF");
}

TEST_F(EndToEndTest, ASkippedPacketStopsTheTransferWithoutAPartialFile) {
  addProduct("S0000001.GIF", randomBytes(5000, 6), testsupport::LocalTime(1995, 12, 3, 8, 0, 0));
  startSimulator({"--skip-packet", "4"});
  // The exit status is 0 although the transfer fails, so success has to be judged from the
  // directory and the log.
  EXPECT_EQ(runTelvari("-mhaku.tmk", seconds(30)), 0);
  EXPECT_TRUE(downloaded().empty());
  EXPECT_NE(simulatorEvents().find("transfer ended: stopped by the receiver"), std::string::npos);
}

TEST_F(EndToEndTest, AShortFileStaysInTheTemporaryFile) {
  const std::string bytes = randomBytes(3000, 7);
  addProduct("S0000001.GIF", bytes, testsupport::LocalTime(1995, 12, 3, 8, 0, 0));
  startSimulator({"--short-file", "1:100"});
  EXPECT_EQ(runTelvari("-mhaku.tmk", seconds(30)), 0);
  EXPECT_TRUE(downloaded().empty());
  // The file ends 100 bytes early: of 3000 bytes, the first 2900 stay in the temporary file,
  // unchanged.
  EXPECT_TRUE(testsupport::readFile(workspace_.cwd() / "xfer.tmp") == bytes.substr(0, 2900));
}

TEST_F(EndToEndTest, AStallIsBridgedByARetransmission) {
  addProduct("S0000001.GIF", randomBytes(8000, 8), testsupport::LocalTime(1995, 12, 3, 8, 0, 0));
  startSimulator({"--stall-after", "3000:6000"});
  EXPECT_EQ(runTelvari("-mhaku.tmk", seconds(40)), 0);
  expectDelivered("S0000001.GIF");
  // The intact file alone would not prove that the stall led to a retransmission.
  EXPECT_NE(simulatorEvents().find("retransmit"), std::string::npos);
}

// The receiver gives up after five silent attempts (about 25 seconds); the macro then runs
// into its own time-out. Nothing of the broken file reaches the download directory.
TEST_F(EndToEndTest, ADroppedLineLeavesNoPartialFile) {
  addProduct("S0000001.GIF", randomBytes(20000, 9), testsupport::LocalTime(1995, 12, 3, 8, 0, 0));
  // This macro resets the modem, dials, logs in and asks for the S files. Its last wait is 100,
  // against 20 in the connection test, because a silent line is noticed only through time-outs.
  testsupport::writeFile(workspace_.cwd() / "drop.tmk",
                         "TRANSMITLF \"ATZ\"\nWAITFOR 20 OK\nTRANSMITLF \"ATDT1\"\nWAITFOR 20 CONNECT\n"
                         "WAITFOR 20 \"Tunnus:\"\nTRANSMITLF \"kalle\"\nWAITFOR 20 \"Salasana:\"\n"
                         "TRANSMITLF \"" + std::string(kPassword) + "\"\nWAITFOR 20 \"HAKU>\"\n"
                         "TRANSMITLF \"HAE S:05:0\"\nWAITFOR 100 \"HAKU>\"\nQUIT\n");
  startSimulator({"--drop-after", "8000"});
  // The transfer starts either inside the last WAITFOR or just before it, in the pause between
  // commands; then the receiver's time-outs (about 25 s) and the whole wait come one after the
  // other.
  EXPECT_EQ(runTelvari("-mdrop.tmk", seconds(60)), 0);
  EXPECT_TRUE(downloaded().empty());
  // The file's presence shows that the transfer had begun, and its size that it broke off before
  // the end.
  EXPECT_TRUE(fs::exists(workspace_.cwd() / "xfer.tmp"));
  EXPECT_LT(fs::file_size(workspace_.cwd() / "xfer.tmp"), 20000u);
  EXPECT_NE(simulatorEvents().find("fault: line dropped"), std::string::npos);
}

// A hostile service: headers that claim more than the receiver takes, or less than the data
// that follows. The transfer ends at the first packet too many and keeps nothing of the file.
TEST_F(EndToEndTest, NoFileGrowsBeyondItsHeaderOrTheBound) {
  struct Case {
    const char* what;
    std::vector<std::string> faults;
    std::string config;
    int lastPacket;  // the simulator is stopped while it sends this packet at the latest
  };
  const Case cases[] = {
      {"a header claiming 2^62 bytes before data without end", {"--claim-size", "4611686018427387904", "--endless-data"}, "", 3},
      {"a file over MaxFileSize", {}, "MaxFileSize=4\n", 3},
      {"data beyond the header's size", {"--claim-size", "1000"}, "", 5},
      {"data without end beyond the header's size", {"--claim-size", "100000", "--endless-data"}, "", 116},
  };
  addProduct("S0000001.GIF", randomBytes(5000, 11), testsupport::LocalTime(1995, 12, 3, 8, 0, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(simulatorLog());
    usePort(modem().string(), c.config);
    startSimulator(c.faults);
    EXPECT_EQ(runTelvari("-mhaku.tmk", seconds(30)), 0);
    expectNothingOfTheFile();
    EXPECT_GT(stoppedAtPacket(), 0) << simulatorEvents();
    EXPECT_LE(stoppedAtPacket(), c.lastPacket) << simulatorEvents();
    EXPECT_EQ(simulator_->wait(seconds(5)), 0);
  }
}

// A file within every bound whose data never end, on a slow line: the transfer's time bound
// ends it.
TEST_F(EndToEndTest, AnEndlessTransferEndsAtItsTimeBound) {
  addProduct("S0000001.GIF", randomBytes(5000, 12), testsupport::LocalTime(1995, 12, 3, 8, 0, 0));
  usePort(modem().string(), "TransferTimeout=3\n");
  startSimulator({"--claim-size", "50000000", "--endless-data", "--line-rate", "19200"});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(runTelvari("-mhaku.tmk", seconds(40)), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, seconds(30));
  expectNothingOfTheFile();
  EXPECT_GT(stoppedAtPacket(), 3) << simulatorEvents();
}

// A full file system, as a limit on the size of the files the program writes (with SIGXFSZ
// ignored, a write beyond it fails with EFBIG): the first write that fails stops the sender and
// the data go.
TEST_F(EndToEndTest, TheFirstFailedWriteEndsTheTransfer) {
  constexpr rlim_t kWritable = 30000;
  addProduct("S0000001.GIF", randomBytes(100000, 13), testsupport::LocalTime(1995, 12, 3, 8, 0, 0));
  startSimulator();
  struct sigaction ignore {}, saved {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &saved);  // the program started inherits it
  EXPECT_EQ(runTelvari("-mhaku.tmk", seconds(30),
                       [](ChildProcess& telvari) {
                         const rlimit limit{kWritable, kWritable};
                         ASSERT_EQ(prlimit(telvari.pid(), RLIMIT_FSIZE, &limit, nullptr), 0);
                       }),
            0);
  sigaction(SIGXFSZ, &saved, nullptr);
  expectNothingOfTheFile();
  // Packet 2 is the header, 3 the first of the data: the write of packet 36 crosses the limit.
  const int failing = 2 + static_cast<int>(kWritable / protocol::kMaxDataBytes) + 1;
  EXPECT_GE(stoppedAtPacket(), failing) << simulatorEvents();
  EXPECT_LE(stoppedAtPacket(), failing + 2) << simulatorEvents();
}

// A termination signal in the middle of a file: the program ends, and nothing of the file stays.
TEST_F(EndToEndTest, ATerminationSignalLeavesNothingOfTheFile) {
  addProduct("S0000001.GIF", randomBytes(5000, 14), testsupport::LocalTime(1995, 12, 3, 8, 0, 0));
  startSimulator({"--claim-size", "50000000", "--endless-data", "--line-rate", "57600"});
  EXPECT_EQ(runTelvari("-mhaku.tmk", seconds(30),
                       [this](ChildProcess& telvari) {
                         const auto end = std::chrono::steady_clock::now() + seconds(20);
                         while (simulatorEvents().find("transfer:") == std::string::npos &&
                                std::chrono::steady_clock::now() < end)
                           std::this_thread::sleep_for(std::chrono::milliseconds(50));
                         std::this_thread::sleep_for(seconds(1));  // some data have come
                         telvari.signal(SIGTERM);
                       }),
            0);
  expectNothingOfTheFile();
  EXPECT_GT(stoppedAtPacket(), 3) << simulatorEvents();
}

// The same fetch over a loopback connection, plain and with the telnet handling (which the
// simulator's bytes pass unchanged: the packets never hold a 255).
TEST_F(EndToEndTest, TheFetchRunsOverANetworkLine) {
  const std::size_t sizes[] = {0, 896, 30000};
  for (const char* scheme : {"tcp", "telnet"}) {
    SCOPED_TRACE(scheme);
    // SetUp runs once for both schemes, so the directories are emptied here; files left from the
    // first round could hide a failure in the second.
    fs::remove_all(downloads());
    fs::create_directories(downloads());
    fs::remove_all(products());
    fs::create_directories(products());
    for (std::size_t i = 0; i < std::size(sizes); ++i)
      addProduct("S000000" + std::to_string(i) + ".GIF", randomBytes(sizes[i], static_cast<unsigned>(20 + i)),
                 testsupport::LocalTime(1995, 12, 3, 9, static_cast<int>(i), 0));
    startNetworkSimulator(scheme);
    EXPECT_EQ(runTelvari("-mhaku.tmk", seconds(30)), 0);
    EXPECT_EQ(downloaded(), (std::vector<std::string>{"S0000000.GIF", "S0000001.GIF", "S0000002.GIF"}));
    for (const std::string& name : downloaded()) expectDelivered(name);
    const std::string events = simulatorEvents();
    EXPECT_NE(events.find("login: kalle"), std::string::npos) << events;
    EXPECT_NE(events.find("logout"), std::string::npos) << events;
    // The simulator must end by itself before the next round replaces it and uses the same log and
    // output files.
    EXPECT_EQ(simulator_->wait(seconds(5)), 0);
  }
}

// A connection cut in the middle of a file is a lost carrier: the receiver ends at once, and
// nothing of the broken file reaches the download directory.
TEST_F(EndToEndTest, ADroppedConnectionLeavesNoPartialFile) {
  addProduct("S0000001.GIF", randomBytes(20000, 10), testsupport::LocalTime(1995, 12, 3, 8, 0, 0));
  testsupport::writeFile(workspace_.cwd() / "drop.tmk",
                         "TRANSMITLF \"ATZ\"\nWAITFOR 20 OK\nTRANSMITLF \"ATDT1\"\nWAITFOR 20 CONNECT\n"
                         "WAITFOR 20 \"Tunnus:\"\nTRANSMITLF \"kalle\"\nWAITFOR 20 \"Salasana:\"\n"
                         "TRANSMITLF \"" + std::string(kPassword) + "\"\nWAITFOR 20 \"HAKU>\"\n"
                         "TRANSMITLF \"HAE S:05:0\"\nWAITFOR 20 \"HAKU>\"\nQUIT\n");
  startNetworkSimulator("tcp", {"--drop-after", "8000"});
  // Half the limit of the serial test is enough, as a lost carrier needs no series of receiver
  // time-outs.
  EXPECT_EQ(runTelvari("-mdrop.tmk", seconds(30)), 0);
  EXPECT_TRUE(downloaded().empty());
  // Asserted, because file_size throws when the file is missing.
  ASSERT_TRUE(fs::exists(workspace_.cwd() / "xfer.tmp"));
  EXPECT_LT(fs::file_size(workspace_.cwd() / "xfer.tmp"), 20000u);
  EXPECT_NE(simulatorEvents().find("connection ended: dropped"), std::string::npos) << simulatorEvents();
}

TEST_F(EndToEndTest, AutomaticModeLogsInAndLogsOutWhenClosed) {
  startSimulator();
  // Started directly, as runTelvari would wait for the end while this test has to watch and signal
  // the running program. Without -m the start macro runs, by default login.tmk.
  ChildProcess telvari({program("telvari")}, telvariOutput().string());
  const auto end = std::chrono::steady_clock::now() + seconds(20);
  while (simulatorEvents().find("login: kalle") == std::string::npos && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_NE(simulatorEvents().find("login: kalle"), std::string::npos);
  // The login macro's notice closes itself; then the terminal stays open until it is closed.
  std::this_thread::sleep_for(seconds(4));
  EXPECT_TRUE(telvari.running());
  // The signal becomes a close request, and the end macro gets its chance to log out.
  telvari.signal(SIGTERM);
  // A process killed by the signal itself would not report 0, so this shows an orderly exit.
  EXPECT_EQ(telvari.wait(seconds(20)), 0);
  EXPECT_NE(simulatorEvents().find("logout"), std::string::npos) << simulatorEvents();
}

TEST_F(EndToEndTest, TheModemTestMacro) {
  startSimulator();
  EXPECT_EQ(runTelvari("-mtest.tmk", seconds(20)), 0);
  const std::string events = simulatorEvents();
  EXPECT_NE(events.find("command: ATZ"), std::string::npos) << events;
  // The macro must reach the modem with ATZ but not place a call.
  EXPECT_EQ(events.find("dial"), std::string::npos) << events;
}

}  // namespace
}  // namespace telvari::testing
