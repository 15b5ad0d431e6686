#include "orviko/widgets/messagewindow.h"

#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include "orviko/model/commandnumbers.h"
#include "orviko/model/resstring.h"
#include "orviko/model/textnumbers.h"
#include "orviko/widgets/drawframe.h"
#include "orviko/widgets/textbar.h"
#include "platform/gui/windowplacement.h"

namespace {

constexpr int kClientWidth = 370;
constexpr int kClientHeight = 50;
constexpr int kCancelRowHeight = 38;
constexpr QPoint kScreenPosition{100, 100};

}  // namespace

MessageWindow::MessageWindow(QWidget* owner, const char* text, bool withCancel,
                             std::function<void()> notify)
    : ZEF_BWCC_Window(owner, text),
      notify_(std::move(notify)),
      textBar_(new ZEF_Text_Bar(this, "Message", 10, 10, 350, 30, ZEF_Text_Bar::kSwiss, 20, text)) {
  // A captioned pop-up without a system menu: it cannot be closed from its frame.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  if (withCancel) {
    cancel_ = new QPushButton(QString::fromUtf8(ResString(textnumber::kCancelText).Text()), this);
    cancel_->setGeometry(141, 50, 88, 28);
    connect(cancel_, &QPushButton::clicked, this, [this] { command(commandnumber::kCancel); });
  }
  // The outer size is the client size plus the frame, so the client area is fixed here.
  setFixedSize(kClientWidth, kClientHeight + (withCancel ? kCancelRowHeight : 0));
  platform::PlaceWindowFrame(this, kScreenPosition);
}

void MessageWindow::SetText(const char* text) {
  if (text) textBar_->SetText(text);
}

void MessageWindow::command(int id) {
  if (id != commandnumber::kCancel) return;
  if (notify_) {
    QObject* receiver = parentWidget() ? static_cast<QObject*>(parentWidget()) : this;
    QTimer::singleShot(0, receiver, notify_);
  }
  textBar_->SetText(ResString(textnumber::kWaitText).Text());
}

void MessageWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The client rectangle as Windows gives it: right and bottom one past the last pixel.
  DrawFrame3D(painter, QRect(QPoint(0, 0), QPoint(width(), height())), true, 2);
}
