// Where running copies of a program find each other: a per-user folder,
// $XDG_RUNTIME_DIR/pilvikko (mode 0700). The first running copy holds a lock file there; every
// main window listens on a local socket named after its window class and process, and a notice
// sent to a class reaches every listener of that class synchronously.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;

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

  // True when no other copy of this window class was running when this one joined.
  bool isFirstInstance() const { return firstInstance_; }

  // Delivers a notice to every window whose class begins with `classPrefix`, waiting for each
  // to take it; windows of this process get it directly. Returns how many windows took it.
  static int sendToAll(const QString& classPrefix, const Notice& notice);

  static QString folder();

 signals:
  void noticeReceived(const platform::Notice& notice);

 private:
  void acceptConnection();

  QString windowClass_;
  QLocalServer* server_{nullptr};
  int lockFd_{-1};
  bool firstInstance_{false};
};

}  // namespace platform
