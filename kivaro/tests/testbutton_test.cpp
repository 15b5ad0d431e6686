// T&esti starts the real modem program with the test macro, and reaps it when it ends. The modem program's port is a
// pseudo-terminal, and the macro sends back what it reads from TELVARI.INI, so the test sees
// both that the program runs the macro and that the dialog had saved the screen first.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QtTest/QTest>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kivaro/kivarodialog.h"
#include "testsupport/qtapplication.h"
#include "testsupport/workspace.h"

namespace kivaro {
namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

// The master side of a pseudo-terminal; the slave is what the modem program opens as its port.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) slave_ = ptsname(master_);
  }
  ~PseudoTerminal() {
    if (master_ >= 0) close(master_);
  }
  const std::string& slavePath() const { return slave_; }

  // Everything received until `wanted` has arrived or the time is up.
  std::string readUntil(const std::string& wanted, std::chrono::milliseconds timeout) {
    std::string received;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (received.find(wanted) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, 50) <= 0) continue;
      char buffer[256];
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got > 0) received.append(buffer, static_cast<std::size_t>(got));
    }
    return received;
  }

  void send(const std::string& bytes) { EXPECT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }

 private:
  int master_{-1};
  std::string slave_;
};

// The started program: a child of this process whose executable is the modem program.
pid_t findChildRunning(const fs::path& program) {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string pid, command, state, parent;
    stat >> pid >> command >> state >> parent;
    std::error_code error;
    if (std::atoi(parent.c_str()) == getpid() &&
        fs::read_symlink(entry.path() / "exe", error) == program)
      return std::atoi(pid.c_str());
  }
  return 0;
}

std::string nulSeparated(const fs::path& file) {
  std::string text = readFile(file);
  for (char& c : text)
    if (c == '\0') c = '|';
  return text;
}

TEST(KivaroTestButtonTest, SavesFirstThenStartsTheModemProgramMinimisedWithTheTestMacro) {
  const fs::path telvari = fs::path(PILVIKKO_PROGRAM_DIR_FOR_TESTS) / "telvari";
  ASSERT_TRUE(fs::exists(telvari)) << "the modem program is part of the build";
  setenv("PILVIKKO_PROGRAM_DIR", PILVIKKO_PROGRAM_DIR_FOR_TESTS, 1);
  testsupport::GuiApplication();
  testsupport::ScopedWorkspace workspace;
  PseudoTerminal line;
  ASSERT_FALSE(line.slavePath().empty());
  // The modem program keeps a short port name; a link in the working directory is one.
  fs::create_symlink(line.slavePath(), "ttyK");
  writeFile(workspace.windir() / "TELVARI.INI", "[Config]\nPort=./ttyK\nMacroDelay=0\n");
  writeFile("test.tmk",
            "GETINI num TELVARI.INI Autologin Number\n"
            "TRANSMITLF NUMBER= $num\n"
            "WAITFOR 150 BYE\n"
            "QUIT\n");

  KivaroDialog dialog;
  dialog.show();
  dialog.SetDlgItemText(id::kNumberEdit, "0201234567");
  QTest::mouseClick(dialog.button(id::kTest), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());

  const std::string received = line.readUntil("NUMBER=0201234567\r", std::chrono::seconds(15));
  EXPECT_NE(received.find("NUMBER=0201234567\r"), std::string::npos) << received;
  const pid_t child = findChildRunning(telvari);
  ASSERT_NE(child, 0);
  const fs::path proc = fs::path("/proc") / std::to_string(child);
  EXPECT_EQ(nulSeparated(proc / "cmdline"), telvari.string() + "|-mtest.tmk|");
  EXPECT_NE(nulSeparated(proc / "environ").find("|PILVIKKO_SHOW=2|"), std::string::npos);

  // Once the modem program has ended, the dialog reaps it: no zombie stays behind.
  line.send("BYE");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (fs::exists(proc) && std::chrono::steady_clock::now() < deadline)
    QTest::qWait(50);
  EXPECT_FALSE(fs::exists(proc)) << "the modem program was left unreaped";
  if (fs::exists(proc)) waitpid(child, nullptr, 0);
}

}  // namespace
}  // namespace kivaro
