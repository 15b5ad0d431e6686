#include "platform/gui/rendezvous.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QVector>
#include <QtEndian>

namespace platform {

namespace {

constexpr int kDeliveryTimeoutMs = 5000;
constexpr char kAcknowledgement = 'k';

// A notice carries a file name; anything claiming more than this is no notice.
constexpr quint32 kMostFrameBytes = 4096;
constexpr qint64 kLengthBytes = sizeof(quint32);
// A sender writes its notice at once, so a connection that has not within this time is let go;
// and no more than this many are kept waiting at a time, the oldest let go first.
constexpr int kReceiveTimeoutMs = kDeliveryTimeoutMs;
constexpr int kMostWaitingConnections = 64;

constexpr mode_t kPrivateMode = 0700;
// More than the step of the clock that stamps a folder's birth (a timer tick, at most 10 ms).
constexpr useconds_t kBirthClockStepUs = 20000;
constexpr char kSocketsFolder[] = "pilvikko";

// A copy that does not take a notice in time (stopped, or busy with a long task) is not waited
// for again for a while: a filing pass sends a notice for every file it files, and would
// otherwise stand still for the whole delivery timeout at each.
constexpr qint64 kUnansweredRestMs = 60000;

QHash<QString, QDeadlineTimer>& restingCopies() {
  static QHash<QString, QDeadlineTimer> copies;
  return copies;
}

bool isResting(const QString& path) {
  const auto found = restingCopies().constFind(path);
  if (found == restingCopies().cend()) return false;
  if (!found->hasExpired()) return true;
  restingCopies().remove(path);
  return false;
}

// Marks the copy at `path` as not answering; false, the delivery's result.
bool unanswered(const QString& path) {
  restingCopies().insert(path, QDeadlineTimer(kUnansweredRestMs));
  return false;
}

// Listeners of this process, so that a notice to the own windows is delivered directly.
QVector<QPointer<Rendezvous>>& localListeners() {
  static QVector<QPointer<Rendezvous>> listeners;
  return listeners;
}

QString socketName(const QString& windowClass) {
  return windowClass + "." + QString::number(QCoreApplication::applicationPid());
}

QByteArray encode(const Notice& notice) {
  QByteArray frame;
  QDataStream out(&frame, QIODevice::WriteOnly);
  out << quint32(notice.message) << quint32(notice.wParam) << notice.text;
  return frame;
}

bool decode(const QByteArray& frame, Notice& notice) {
  QDataStream in(frame);
  quint32 message = 0, wParam = 0;
  in >> message >> wParam >> notice.text;
  notice.message = message;
  notice.wParam = wParam;
  return in.status() == QDataStream::Ok;
}

bool deliverTo(const QString& path, const Notice& notice) {
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(kDeliveryTimeoutMs)) {
    // Nobody listens: the copy that made it has ended without removing it.
    if (socket.error() == QLocalSocket::ConnectionRefusedError ||
        socket.error() == QLocalSocket::ServerNotFoundError) {
      QFile::remove(path);
      return false;
    }
    return unanswered(path);
  }
  {
    QDataStream out(&socket);
    out << encode(notice);
  }
  socket.flush();
  while (socket.bytesAvailable() < 1)
    if (!socket.waitForReadyRead(kDeliveryTimeoutMs)) return unanswered(path);
  return socket.read(1) == QByteArray(1, kAcknowledgement);
}

void dropConnection(QLocalSocket* socket) {
  socket->abort();
  socket->deleteLater();
}

// The folder exists as a directory of this user that nobody else may enter. A folder of this
// user that others may read but not write (an older copy made it under the usual umask) is
// made private; anything else is refused with the reason.
bool makePrivateFolder(const QString& path, QString& problem) {
  const QByteArray name = QFile::encodeName(path);
  if (::mkdir(name.constData(), kPrivateMode) != 0 && errno != EEXIST) {
    problem = path + ": " + QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat info {};
  const bool examined = fd >= 0 && ::fstat(fd, &info) == 0;
  bool isPrivate = false;
  if (!examined) {
    problem = path + " ei ole hakemisto";
  } else if (info.st_uid != ::getuid()) {
    problem = path + " kuuluu toiselle käyttäjälle";
  } else if ((info.st_mode & 07777) == kPrivateMode) {
    isPrivate = true;
  } else if ((info.st_mode & (S_IWGRP | S_IWOTH)) == 0 && ::fchmod(fd, kPrivateMode) == 0) {
    isPrivate = true;
  } else {
    problem = path + " on muidenkin kirjoitettavissa";
  }
  if (fd >= 0) ::close(fd);
  return isPrivate;
}

// A folder below the temporary folder in which the sockets folder lies: both private folders
// of this user.
bool makePrivateBase(const QString& base, QString& problem) {
  return makePrivateFolder(base, problem) && makePrivateFolder(base + "/" + kSocketsFolder, problem);
}

// The order in which folders were made, so that copies that each made one agree on the first.
std::pair<std::int64_t, std::uint32_t> birthTime(const QString& path) {
  struct statx info {};
  if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &info) != 0 ||
      !(info.stx_mask & STATX_BTIME))
    return {0, 0};
  return {info.stx_btime.tv_sec, info.stx_btime.tv_nsec};
}

// Whether `path` is a directory of this user that others cannot write: a candidate fallback,
// examined without making anything in it, since the copy that made it may be removing it.
bool isOwnUnsharedFolder(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat info {};
  const bool own = fd >= 0 && ::fstat(fd, &info) == 0 && info.st_uid == ::getuid() &&
                   (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
  if (fd >= 0) ::close(fd);
  return own;
}

// The first made of this user's folders named `preferred`.XXXXXX that can be made private with
// its sockets folder; empty when there is none (`refused` says why the last was refused).
// Folders are examined before anything is made in them, since a copy that made one later may be
// removing it; one that is not the user's own, or that others may write, is passed over.
QString firstOwnFallback(const QString& preferred, QString& refused) {
  const QFileInfo name(preferred);
  const QString prefix = name.fileName() + ".";
  std::vector<std::pair<std::pair<std::int64_t, std::uint32_t>, QString>> candidates;
  const QStringList entries = QDir(name.path()).entryList({prefix + "??????"}, QDir::AllEntries | QDir::System);
  for (const QString& entry : entries) {
    const QString candidate = name.path() + "/" + entry;
    if (isOwnUnsharedFolder(candidate)) candidates.emplace_back(birthTime(candidate), candidate);
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [born, candidate] : candidates)
    if (makePrivateBase(candidate, refused)) return candidate;
  return {};
}

// Without a usable runtime folder the copies meet below the shared temporary folder, where
// anyone may have made any name first. The user's folder there is pilvikko-UID; where another
// user holds that name, a folder made with mkdtemp beside it, which later copies find by its
// owner and mode. Returns the folder holding the sockets folder, or empty with the reason.
QString makeTemporaryBase(QString& problem) {
  // A TMPDIR that does not exist (or is relative) gives no temporary folder at all.
  const QString temporary = QDir::tempPath().isEmpty() ? QStringLiteral("/tmp") : QDir::tempPath();
  const QString preferred = temporary + "/pilvikko-" + QString::number(::getuid());
  struct stat info {};
  const bool preferredTaken = ::lstat(QFile::encodeName(preferred).constData(), &info) == 0;
  QString passedOver;
  if (preferredTaken && makePrivateBase(preferred, passedOver)) return preferred;
  if (QString own = firstOwnFallback(preferred, passedOver); !own.isEmpty()) return own;
  if (!preferredTaken && makePrivateBase(preferred, passedOver)) return preferred;
  QByteArray pattern = QFile::encodeName(preferred + ".XXXXXX");
  if (!::mkdtemp(pattern.data())) {
    problem = preferred + ".XXXXXX: " + QString::fromLocal8Bit(std::strerror(errno));
    return {};
  }
  const QString made = QFile::decodeName(pattern);
  // Copies starting together may each have made one: they all take the first made, the first
  // by name among those made within one step of the file system's clock. Once the clock has
  // moved on, any folder made later is younger than this one, and all as old are in sight.
  ::usleep(kBirthClockStepUs);
  const QString first = firstOwnFallback(preferred, passedOver);
  if (first != made) ::rmdir(pattern.constData());
  if (first.isEmpty()) problem = passedOver;
  return first;
}

// The session keeps its runtime folder private; a relative one is no folder at all.
QString makeRendezvousFolder(QString& problem) {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (QDir::isAbsolutePath(runtime) && makePrivateFolder(runtime + "/" + kSocketsFolder, problem))
    return runtime + "/" + kSocketsFolder;
  const QString base = makeTemporaryBase(problem);
  return base.isEmpty() ? base : base + "/" + kSocketsFolder;
}

// The rendezvous is not used, so this copy neither fetches nor files: the user is told why.
void reportRefusedFolder(const QString& refused) {
  std::fprintf(stderr,
               "%s: käynnissä olevien kopioiden omaa kansiota ei saatu (%s). Ohjelma toimii kuin "
               "myöhemmin käynnistetty kopio: se ei hae eikä arkistoi kuvia eikä saa ilmoituksia "
               "muilta kopioilta.\n",
               qPrintable(QCoreApplication::applicationName()), qPrintable(refused));
  std::fflush(stderr);
}

}  // namespace

QString Rendezvous::folder() {
  QString problem;
  return makeRendezvousFolder(problem);
}

Rendezvous::Rendezvous(const QString& windowClass, QObject* parent)
    : QObject(parent), windowClass_(windowClass) {
  localListeners().append(this);
  const QString dir = makeRendezvousFolder(problem_);
  if (dir.isEmpty()) {
    reportRefusedFolder(problem_);
    return;
  }
  problem_.clear();
  const QByteArray lockPath = QFile::encodeName(dir + "/" + windowClass + ".lock");
  lockFd_ = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  firstInstance_ = lockFd_ >= 0 && ::flock(lockFd_, LOCK_EX | LOCK_NB) == 0;

  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  const QString path = dir + "/" + socketName(windowClass);
  QLocalServer::removeServer(path);
  server_->listen(path);
  connect(server_, &QLocalServer::newConnection, this, &Rendezvous::acceptConnection);
}

Rendezvous::~Rendezvous() {
  localListeners().removeAll(this);
  if (server_) server_->close();
  if (lockFd_ >= 0) ::close(lockFd_);  // releases the first-copy lock
}

// Connections are read as their bytes arrive, never waited for, so that a sender that says
// nothing cannot hold up the window loop.
void Rendezvous::acceptConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    socket->setReadBufferSize(kLengthBytes + kMostFrameBytes);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readNotice(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kReceiveTimeoutMs, socket, [socket] { dropConnection(socket); });
    waiting_.append(socket);
    readNotice(socket);
  }
  waiting_.removeIf([](const QPointer<QLocalSocket>& socket) { return socket.isNull(); });
  while (waiting_.size() > kMostWaitingConnections) dropConnection(waiting_.takeFirst());
}

// One frame: its length, then the notice. A complete one is acknowledged and passed on.
void Rendezvous::readNotice(QLocalSocket* socket) {
  if (socket->bytesAvailable() < kLengthBytes) return;
  const quint32 length = qFromBigEndian<quint32>(socket->peek(kLengthBytes).constData());
  if (length > kMostFrameBytes) {
    dropConnection(socket);
    return;
  }
  if (socket->bytesAvailable() < kLengthBytes + length) return;
  socket->skip(kLengthBytes);
  Notice notice;
  const bool decoded = decode(socket->read(length), notice);
  waiting_.removeAll(socket);
  if (decoded) {
    socket->write(QByteArray(1, kAcknowledgement));
    socket->flush();
  }
  socket->disconnectFromServer();
  if (decoded) emit noticeReceived(notice);
}

int Rendezvous::sendToAll(const QString& classPrefix, const Notice& notice) {
  int delivered = 0;
  QStringList ownSockets;
  for (const QPointer<Rendezvous>& listener : localListeners()) {
    if (listener && listener->windowClass_.startsWith(classPrefix)) {
      ownSockets << socketName(listener->windowClass_);
      emit listener->noticeReceived(notice);
      ++delivered;
    }
  }
  // The other copies are reached only through a folder that nobody else can have put a
  // socket in.
  QString refused;
  const QString folder = makeRendezvousFolder(refused);
  if (folder.isEmpty()) return delivered;
  const QDir dir(folder);
  for (const QFileInfo& entry : dir.entryInfoList({classPrefix + "*"}, QDir::System)) {
    if (entry.suffix() == "lock" || ownSockets.contains(entry.fileName())) continue;
    if (isResting(entry.absoluteFilePath())) continue;
    if (deliverTo(entry.absoluteFilePath(), notice)) ++delivered;
  }
  return delivered;
}

}  // namespace platform
