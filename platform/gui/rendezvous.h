// Where running copies of a program find each other: a per-user folder,
// $XDG_RUNTIME_DIR/pilvikko (mode 0700), or without that variable a private folder of the user
// below the temporary folder: pilvikko-UID, or where another user holds that name one made
// with mkdtemp beside it (pilvikko-UID.XXXXXX), which later copies find by its owner and mode.
// The first running copy holds a lock file there; every main window listens on a local socket
// named after its window class and process, and a notice sent to a class reaches every
// listener of that class synchronously. A folder that is not private to the user is never
// used; where no private folder can be had, the copy runs as a later one and says why.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace platform {

struct Notice {
  unsigned message{0};
  unsigned wParam{0};
  QByteArray text;  // what the second parameter points to (a file name)
};

class Rendezvous : public QObject {
  Q_OBJECT

 public:
  // Joins the rendezvous as a window of `windowClass`.
  explicit Rendezvous(const QString& windowClass, QObject* parent = nullptr);
  ~Rendezvous() override;

  // True when no other copy of this window class was running when this one joined (and the
  // folder could be used).
  bool isFirstInstance() const { return firstInstance_; }
  // Why no private folder could be had; empty when the rendezvous is in use.
  const QString& problem() const { return problem_; }

  // Delivers a notice to every window whose class begins with `classPrefix`, waiting for each
  // to take it; windows of this process get it directly. A copy that has not taken one in time
  // is passed over for a minute. Returns how many windows took it.
  static int sendToAll(const QString& classPrefix, const Notice& notice);

  // The folder of the sockets, made when missing; empty when no private folder can be had.
  static QString folder();

 signals:
  void noticeReceived(const platform::Notice& notice);

 private:
  void acceptConnection();
  void readNotice(QLocalSocket* socket);

  QString windowClass_;
  QList<QPointer<QLocalSocket>> waiting_;  // connections whose notice has not come yet
  QLocalServer* server_{nullptr};
  int lockFd_{-1};
  bool firstInstance_{false};
  QString problem_;
};

}  // namespace platform
