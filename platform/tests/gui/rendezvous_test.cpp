#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include "platform/gui/rendezvous.h"
#include "testsupport/workspace.h"

namespace {

using platform::Notice;
using platform::Rendezvous;

class RendezvousTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_RUNTIME_DIR", workspace.root().c_str(), 1);
    static int argc = 1;
    static char name[] = "rendezvous_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }

  QString socketsFolder() const { return Rendezvous::folder(); }

  testsupport::ScopedWorkspace workspace;
};

TEST_F(RendezvousTest, OnlyTheFirstCopyHoldsTheLock) {
  Rendezvous first("ZEFAppMain");
  EXPECT_TRUE(first.isFirstInstance());
  EXPECT_EQ(QFile::permissions(socketsFolder()) & 0077, 0);
  // Another copy: a second process, which must see the lock taken.
  QProcess copy;
  copy.start(PLATFORM_FIXTURE_DIR "/rendezvouslistener",
             {"ZEFAppMain", QString::fromStdString((workspace.root() / "got.txt").string())});
  ASSERT_TRUE(copy.waitForStarted());
  const QString listenerSocket = "ZEFAppMain." + QString::number(copy.processId());
  QElapsedTimer timer;
  timer.start();
  while (!QDir(socketsFolder()).exists(listenerSocket) && timer.elapsed() < 5000) usleep(10000);

  int ownNotices = 0;
  QObject::connect(&first, &Rendezvous::noticeReceived, [&](const Notice& n) {
    EXPECT_EQ(n.text, "S5121430.GIF");
    ++ownNotices;
  });
  EXPECT_EQ(Rendezvous::sendToAll("ZEFAppMain", {0x402, 0, "S5121430.GIF"}), 2);
  EXPECT_EQ(ownNotices, 1);
  ASSERT_TRUE(copy.waitForFinished(5000));
  EXPECT_EQ(copy.exitCode(), 11);  // not the first copy
  EXPECT_EQ(testsupport::readFile(workspace.root() / "got.txt"), "1026 0 S5121430.GIF\n");
}

TEST_F(RendezvousTest, StaleSocketsAreRemovedAndOtherClassesLeftAlone) {
  Rendezvous viewer("ZEFAppMain");
  QDir().mkpath(socketsFolder());
  // A socket left behind by a copy that ended without cleaning up: bound, never listening.
  const std::string stale = (socketsFolder() + "/ZEFAppMain.99999").toStdString();
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", stale.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);
  Rendezvous other("OtherWindow");
  int otherNotices = 0;
  QObject::connect(&other, &Rendezvous::noticeReceived, [&](const Notice&) { ++otherNotices; });

  EXPECT_EQ(Rendezvous::sendToAll("ZEFAppMain", {0x402, 0, "A.TXT"}), 1);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(stale)));
  EXPECT_EQ(otherNotices, 0);
}

}  // namespace
