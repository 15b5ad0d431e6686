#include "platform/gui/rendezvous.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QVector>

namespace platform {

namespace {

constexpr int kDeliveryTimeoutMs = 5000;
constexpr char kAcknowledgement = 'k';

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

// Reads one length-prefixed frame, waiting at most the delivery time-out.
bool readFrame(QLocalSocket& socket, QByteArray& frame) {
  QDataStream in(&socket);
  while (true) {
    in.startTransaction();
    in >> frame;
    if (in.commitTransaction()) return true;
    if (!socket.waitForReadyRead(kDeliveryTimeoutMs)) return false;
  }
}

bool deliverTo(const QString& path, const Notice& notice) {
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(kDeliveryTimeoutMs)) {
    // Nobody listens: the copy that made it has ended without removing it.
    if (socket.error() == QLocalSocket::ConnectionRefusedError ||
        socket.error() == QLocalSocket::ServerNotFoundError)
      QFile::remove(path);
    return false;
  }
  {
    QDataStream out(&socket);
    out << encode(notice);
  }
  socket.flush();
  while (socket.bytesAvailable() < 1)
    if (!socket.waitForReadyRead(kDeliveryTimeoutMs)) return false;
  return socket.read(1) == QByteArray(1, kAcknowledgement);
}

}  // namespace

QString Rendezvous::folder() {
  QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (base.isEmpty()) base = QDir::tempPath() + "/pilvikko-" + QString::number(getuid());
  return base + "/pilvikko";
}

Rendezvous::Rendezvous(const QString& windowClass, QObject* parent)
    : QObject(parent), windowClass_(windowClass) {
  const QString dir = folder();
  QDir().mkpath(dir);
  ::chmod(QFile::encodeName(dir).constData(), 0700);

  const QByteArray lockPath = QFile::encodeName(dir + "/" + windowClass + ".lock");
  lockFd_ = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  firstInstance_ = lockFd_ >= 0 && ::flock(lockFd_, LOCK_EX | LOCK_NB) == 0;

  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  const QString path = dir + "/" + socketName(windowClass);
  QLocalServer::removeServer(path);
  server_->listen(path);
  connect(server_, &QLocalServer::newConnection, this, &Rendezvous::acceptConnection);
  localListeners().append(this);
}

Rendezvous::~Rendezvous() {
  localListeners().removeAll(this);
  server_->close();
  if (lockFd_ >= 0) ::close(lockFd_);  // releases the first-copy lock
}

void Rendezvous::acceptConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    QByteArray frame;
    Notice notice;
    if (readFrame(*socket, frame) && decode(frame, notice)) {
      socket->write(QByteArray(1, kAcknowledgement));
      socket->flush();
      emit noticeReceived(notice);
    }
    socket->disconnectFromServer();
    socket->deleteLater();
  }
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
  const QDir dir(folder());
  for (const QFileInfo& entry : dir.entryInfoList({classPrefix + "*"}, QDir::System)) {
    if (entry.suffix() == "lock" || ownSockets.contains(entry.fileName())) continue;
    if (deliverTo(entry.absoluteFilePath(), notice)) ++delivered;
  }
  return delivered;
}

}  // namespace platform
