#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <iterator>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QDataStream>
#include <QFile>
#include <QLocalSocket>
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

// A copy that is stopped takes connections (the system queues them) but never answers: the
// sender waits for it once, not at every notice of a filing pass.
TEST_F(RendezvousTest, ACopyThatDoesNotAnswerIsWaitedForOnce) {
  QDir().mkpath(socketsFolder());
  const std::string path = (socketsFolder() + "/ZEFAppMain.99998").toStdString();
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(fd, 16), 0);
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(Rendezvous::sendToAll("ZEFAppMain", {0x402, 0, "R5121430.GIF"}), 0);
  EXPECT_GE(timer.restart(), 4000);  // the delivery timeout, once
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Rendezvous::sendToAll("ZEFAppMain", {0x402, 0, "R5121440.GIF"}), 0);
  EXPECT_LT(timer.elapsed(), 4000);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(path)));
  close(fd);
}

// A client of the rendezvous that writes raw bytes, as a foreign or faulty program could.
class RawClient {
 public:
  explicit RawClient(const QString& path) { socket_.connectToServer(path); }
  bool connected() { return socket_.waitForConnected(5000); }
  void send(const QByteArray& bytes) {
    socket_.write(bytes);
    socket_.flush();
  }
  // A notice as the rendezvous frames it: its length, then message, wParam and text.
  static QByteArray frame(const Notice& notice) {
    QByteArray body;
    {
      QDataStream out(&body, QIODevice::WriteOnly);
      out << quint32(notice.message) << quint32(notice.wParam) << notice.text;
    }
    QByteArray framed;
    QDataStream out(&framed, QIODevice::WriteOnly);
    out << body;
    return framed;
  }
  QLocalSocket& socket() { return socket_; }

 private:
  QLocalSocket socket_;
};

class RendezvousReceiveTest : public RendezvousTest {
 protected:
  QString listenerPath() const { return socketsFolder() + "/ZEFAppMain." + QString::number(getpid()); }
  bool waitFor(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
  }
};

// Connections that say nothing wait without holding up the loop; beyond 64 of them the oldest
// are let go; a notice that comes meanwhile is taken at once.
TEST_F(RendezvousReceiveTest, IdleConnectionsNeitherBlockNorPileUp) {
  Rendezvous listener("ZEFAppMain");
  std::vector<QByteArray> received;
  QObject::connect(&listener, &Rendezvous::noticeReceived, [&](const Notice& n) { received.push_back(n.text); });
  std::vector<std::unique_ptr<RawClient>> idle;
  for (int i = 0; i < 70; ++i) {
    idle.push_back(std::make_unique<RawClient>(listenerPath()));
    ASSERT_TRUE(idle.back()->connected());
    QCoreApplication::processEvents();  // the listener takes it
  }
  RawClient notice(listenerPath());
  ASSERT_TRUE(notice.connected());
  notice.send(RawClient::frame({0x402, 0, "R5121430.GIF"}));
  ASSERT_TRUE(waitFor([&] { return !received.empty() && notice.socket().bytesAvailable() > 0; }));
  EXPECT_EQ(received, std::vector<QByteArray>{"R5121430.GIF"});
  EXPECT_EQ(notice.socket().read(1), "k");
  int dropped = 0;
  for (const auto& client : idle) dropped += client->socket().state() == QLocalSocket::UnconnectedState;
  EXPECT_EQ(dropped, 70 + 1 - 64);  // the notice's own connection waited among them
  EXPECT_EQ(idle.front()->socket().state(), QLocalSocket::UnconnectedState);  // the oldest first
  EXPECT_EQ(idle.back()->socket().state(), QLocalSocket::ConnectedState);
}

// A frame is a file name's worth at most: a larger claim ends the connection unread, and a
// frame that does not decode is no notice.
TEST_F(RendezvousReceiveTest, OversizedAndGarbledFramesAreDropped) {
  Rendezvous listener("ZEFAppMain");
  std::vector<QByteArray> received;
  QObject::connect(&listener, &Rendezvous::noticeReceived, [&](const Notice& n) { received.push_back(n.text); });
  const QByteArray twoGigabytes("\x7f\xff\xff\xff", 4);
  const QByteArray nullArray("\xff\xff\xff\xff", 4);
  const QByteArray justOver = QByteArray("\x00\x00\x10\x01", 4) + QByteArray(4097, 'x');
  const QByteArray cutName = QByteArray("\x00\x00\x00\x0c", 4) + QByteArray("\x00\x00\x04\x02\x00\x00\x00\x00\x00\x00\x00\x40", 12);
  for (const QByteArray& bytes : {twoGigabytes + QByteArray(65536, 'x'), nullArray, justOver, cutName}) {
    RawClient client(listenerPath());
    ASSERT_TRUE(client.connected());
    client.send(bytes);
    EXPECT_TRUE(waitFor([&] { return client.socket().state() == QLocalSocket::UnconnectedState; })) << bytes.left(4).toHex().constData();
    EXPECT_EQ(client.socket().bytesAvailable(), 0);  // no acknowledgement
  }
  EXPECT_TRUE(received.empty());
  const QByteArray longestName(4096 - 12, 'n');
  RawClient client(listenerPath());
  ASSERT_TRUE(client.connected());
  client.send(RawClient::frame({0x402, 0, longestName}));
  ASSERT_TRUE(waitFor([&] { return !received.empty(); }));
  EXPECT_EQ(received.front(), longestName);
}

// Without XDG_RUNTIME_DIR the folder lies in the shared temporary folder: made private, used
// when it is, passed over for one made with mkdtemp when another could have put things in it.
class FallbackFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMPDIR", workspace.root().c_str(), 1);
    static int argc = 1;
    static char name[] = "rendezvous_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }
  void TearDown() override { unsetenv("TMPDIR"); }

  std::filesystem::path base() const { return workspace.root() / ("pilvikko-" + std::to_string(getuid())); }
  void removeFallbacks() const {
    for (const auto& entry : std::filesystem::directory_iterator(workspace.root()))
      if (entry.path().filename().string().starts_with(base().filename().string() + "."))
        std::filesystem::remove_all(entry.path());
  }
  // `folder` is the sockets folder in a fallback of this user's own made with mkdtemp: both
  // private, both the user's.
  void expectPrivateFallback(const std::string& folder) const {
    const std::filesystem::path sockets(folder);
    const std::string fallback = sockets.parent_path().filename().string();
    EXPECT_EQ(sockets.filename(), "pilvikko") << folder;
    EXPECT_EQ(sockets.parent_path().parent_path(), workspace.root()) << folder;
    EXPECT_EQ(fallback.size(), base().filename().string().size() + 7) << folder;
    EXPECT_TRUE(fallback.starts_with(base().filename().string() + ".")) << folder;
    for (const auto& path : {sockets.parent_path(), sockets}) {
      struct stat info {};
      ASSERT_EQ(lstat(path.c_str(), &info), 0) << path;
      EXPECT_TRUE(S_ISDIR(info.st_mode)) << path;
      EXPECT_EQ(info.st_mode & 07777, 0700u) << path;
      EXPECT_EQ(info.st_uid, getuid()) << path;
    }
  }
  // A socket that listens at `path`, as one a copy of another user could have put there.
  static int listeningSocket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    EXPECT_EQ(listen(fd, 16), 0);
    return fd;
  }

  // What joining says on standard error.
  std::string joinCapturingErrors(std::unique_ptr<Rendezvous>& joined) {
    const std::filesystem::path log = workspace.root() / "stderr.txt";
    std::fflush(stderr);
    const int saved = dup(2);
    const int file = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, 2);
    close(file);
    joined = std::make_unique<Rendezvous>("ZEFAppMain");
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    return testsupport::readFile(log);
  }

  testsupport::ScopedWorkspace workspace;
};

TEST_F(FallbackFolderTest, AMissingFolderIsMadePrivateAndUsed) {
  std::unique_ptr<Rendezvous> joined;
  EXPECT_EQ(joinCapturingErrors(joined), "");
  EXPECT_TRUE(joined->isFirstInstance());
  for (const auto& folder : {base(), base() / "pilvikko"}) {
    struct stat info {};
    ASSERT_EQ(lstat(folder.c_str(), &info), 0) << folder;
    EXPECT_EQ(info.st_mode & 07777, 0700u) << folder;
  }
  EXPECT_TRUE(std::filesystem::exists(base() / "pilvikko" / ("ZEFAppMain." + std::to_string(getpid()))));
}

// A folder of this user's name that is not private (or is no folder) is passed over for one
// made with mkdtemp beside it; nothing goes into the one passed over.
TEST_F(FallbackFolderTest, AFolderOthersCouldWriteOrALinkIsPassedOver) {
  const std::filesystem::path elsewhere = workspace.root() / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  struct Case {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"writable by all", [&] {
         std::filesystem::create_directory(base());
         chmod(base().c_str(), 0777);
       }},
      {"a link", [&] { std::filesystem::create_directory_symlink(elsewhere, base()); }},
      {"a file", [&] { testsupport::writeFile(base(), "x"); }},
      {"inner writable by the group", [&] {
         std::filesystem::create_directories(base() / "pilvikko");
         chmod(base().c_str(), 0700);
         chmod((base() / "pilvikko").c_str(), 0770);
       }},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(base());
    removeFallbacks();
    c.make();
    std::unique_ptr<Rendezvous> joined;
    EXPECT_EQ(joinCapturingErrors(joined), "") << c.what;
    EXPECT_TRUE(joined->isFirstInstance()) << c.what;
    expectPrivateFallback(Rendezvous::folder().toStdString());
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere)) << c.what;
    // Nothing of the copy went into the folder passed over.
    if (std::filesystem::is_directory(std::filesystem::symlink_status(base()))) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(base()))
        EXPECT_TRUE(entry.is_directory()) << c.what << ": " << entry.path();
    }
  }
}

// Another user took this user's folder name first, and a fallback name too, each with a socket
// waiting in it: they are passed over, nothing is sent to their sockets, and the next copy of
// this user finds the folder the first one made.
TEST_F(FallbackFolderTest, FoldersOfAnotherUserArePassedOverAndTheNextCopyFindsTheFallback) {
  constexpr uid_t kOtherUser = 4242;
  const std::filesystem::path squatted[] = {base(), base().string() + ".AAAAAA"};
  std::vector<int> traps;
  for (const std::filesystem::path& folder : squatted) {
    std::filesystem::create_directories(folder / "pilvikko");
    traps.push_back(listeningSocket((folder / "pilvikko" / "ZEFAppMain.1").string()));
    for (const auto& path : {folder, folder / "pilvikko", folder / "pilvikko" / "ZEFAppMain.1"})
      ASSERT_EQ(lchown(path.c_str(), kOtherUser, kOtherUser), 0) << path;
    chmod(folder.c_str(), 0700);
    chmod((folder / "pilvikko").c_str(), 0700);
  }
  std::unique_ptr<Rendezvous> first;
  EXPECT_EQ(joinCapturingErrors(first), "");
  EXPECT_TRUE(first->isFirstInstance());
  const std::string used = Rendezvous::folder().toStdString();
  expectPrivateFallback(used);

  QProcess copy;
  copy.start(PLATFORM_FIXTURE_DIR "/rendezvouslistener",
             {"ZEFAppMain", QString::fromStdString((workspace.root() / "got.txt").string())});
  ASSERT_TRUE(copy.waitForStarted());
  const std::filesystem::path copySocket = std::filesystem::path(used) / ("ZEFAppMain." + std::to_string(copy.processId()));
  QElapsedTimer timer;
  timer.start();
  while (!std::filesystem::exists(copySocket) && timer.elapsed() < 5000) usleep(10000);
  EXPECT_EQ(Rendezvous::sendToAll("ZEFAppMain", {0x402, 0, "S5121430.GIF"}), 2);
  ASSERT_TRUE(copy.waitForFinished(5000));
  EXPECT_EQ(copy.exitCode(), 11);  // not the first copy
  EXPECT_EQ(testsupport::readFile(workspace.root() / "got.txt"), "1026 0 S5121430.GIF\n");
  for (const int trap : traps) {
    pollfd connection{trap, POLLIN, 0};
    EXPECT_EQ(poll(&connection, 1, 0), 0);  // nobody came
    close(trap);
  }
  for (const std::filesystem::path& folder : squatted)
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "pilvikko"), {}), 1) << folder;
}

// Copies that start together while another user holds the name may each make a fallback:
// they all take the one made first, so one of them is the first copy and every one hears.
TEST_F(FallbackFolderTest, CopiesStartingTogetherAgreeOnOneFallback) {
  constexpr int kCopies = 6;
  std::filesystem::create_directory(base());
  ASSERT_EQ(lchown(base().c_str(), 4242, 4242), 0);
  std::vector<std::unique_ptr<QProcess>> copies;
  for (int i = 0; i < kCopies; ++i) {
    copies.push_back(std::make_unique<QProcess>());
    copies.back()->start(PLATFORM_FIXTURE_DIR "/rendezvouslistener",
                         {"ZEFAppMain", QString::fromStdString((workspace.root() / ("got" + std::to_string(i))).string())});
  }
  for (const auto& copy : copies) ASSERT_TRUE(copy->waitForStarted());
  const auto listening = [&] {
    const QString folder = Rendezvous::folder();
    for (const auto& copy : copies)
      if (!QFile::exists(folder + "/ZEFAppMain." + QString::number(copy->processId()))) return false;
    return true;
  };
  QElapsedTimer timer;
  timer.start();
  while (!listening() && timer.elapsed() < 5000) usleep(10000);
  EXPECT_EQ(Rendezvous::sendToAll("ZEFAppMain", {0x402, 0, "S5121430.GIF"}), kCopies);
  int firstCopies = 0;
  for (const auto& copy : copies) {
    ASSERT_TRUE(copy->waitForFinished(5000));
    firstCopies += copy->exitCode() == 10;
  }
  EXPECT_EQ(firstCopies, 1);
  int fallbacks = 0;
  for (const auto& entry : std::filesystem::directory_iterator(workspace.root()))
    fallbacks += entry.path().filename().string().starts_with(base().filename().string() + ".");
  EXPECT_EQ(fallbacks, 1);
}

// Where no private folder can be had (the temporary folder is a file), the copy runs as a later
// one and says why; its own windows still hear its own notices.
TEST_F(FallbackFolderTest, WithoutAPrivateFolderTheCopySaysWhy) {
  const std::filesystem::path file = workspace.root() / "not-a-folder";
  testsupport::writeFile(file, "x");
  setenv("TMPDIR", file.c_str(), 1);
  std::unique_ptr<Rendezvous> joined;
  const std::string said = joinCapturingErrors(joined);
  EXPECT_NE(said.find("omaa kansiota ei saatu"), std::string::npos) << said;
  EXPECT_NE(said.find(file.string()), std::string::npos) << said;
  EXPECT_FALSE(joined->isFirstInstance());
  EXPECT_FALSE(joined->problem().isEmpty());
  EXPECT_TRUE(Rendezvous::folder().isEmpty());
  int notices = 0;
  QObject::connect(joined.get(), &Rendezvous::noticeReceived, [&](const Notice&) { ++notices; });
  EXPECT_EQ(Rendezvous::sendToAll("ZEFAppMain", {0x402, 0, "A.TXT"}), 1);
  EXPECT_EQ(notices, 1);
}

// A folder of the user that others may only read, as older copies made it, is made private.
TEST_F(FallbackFolderTest, AReadableFolderOfTheUserIsMadePrivate) {
  std::filesystem::create_directories(base() / "pilvikko");
  chmod(base().c_str(), 0755);
  chmod((base() / "pilvikko").c_str(), 0755);
  std::unique_ptr<Rendezvous> joined;
  EXPECT_EQ(joinCapturingErrors(joined), "");
  EXPECT_TRUE(joined->isFirstInstance());
  struct stat info {};
  ASSERT_EQ(lstat(base().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
}

}  // namespace
