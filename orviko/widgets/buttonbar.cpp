/*
 * Builds a row or column of picture buttons with consecutive ids and keeps at most one of them
 * framed. A click first moves the frame, if kSelectClicked is set, and then queues the command,
 * which runs from the event loop after the click has been handled. The frame is painted by the bar
 * itself, around the button and not on it.
 */
#include "orviko/widgets/buttonbar.h"

#include <QPainter>
#include <QTimer>

#include "orviko/widgets/artwork.h"
#include "orviko/widgets/drawframe.h"
#include "platform/gui/bitmapbutton.h"

namespace {

// A gap lies before, between and after the buttons: seven of 30 x 20 with gap 4 make a row 7 * 30
// + 8 * 4 = 242 wide and 20 + 2 * 4 = 28 high.
QSize barSize(unsigned flags, int count, int width, int height, int gap) {
  if (flags & ButtonBar::kVertical) return {width + 2 * gap, gap * (count + 1) + count * height};
  return {count * width + gap * (count + 1), height + 2 * gap};
}

}  // namespace

ButtonBar::ButtonBar(QWidget* parent, const char* title, unsigned flags, int firstId,
                     std::span<const char* const> texts, int buttonWidth, int buttonHeight, int gap,
                     int selectedId, platform::CommandHandler command)
    : Panel(parent, title, 0, 0, 0, 0),
      flags_(flags),
      firstId_(firstId),
      selected_(selectedId),
      command_(std::move(command)) {
  LoadArtwork();
  const int count = static_cast<int>(texts.size());
  resize(barSize(flags, count, buttonWidth, buttonHeight, gap));
  for (int i = 0; i < count; ++i) {
    const int id = firstId + i;
    auto* button = new platform::BitmapButton(id, QString::fromUtf8(texts[i] ? texts[i] : ""), this);
    // Tab reaches the buttons, a click leaves the focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    // With width 30 and gap 4 the buttons of a row start at 3, 37, 71.
    const int along = gap - 1 + i * ((flags & kVertical ? buttonHeight : buttonWidth) + gap);
    if (flags & kVertical) button->setGeometry(gap - 1, along, buttonWidth, buttonHeight);
    else button->setGeometry(along, gap - 1, buttonWidth, buttonHeight);
    connect(button, &QAbstractButton::clicked, this, [this, id] { clicked(id); });
    buttons_.push_back(button);
  }
}

// The id's distance from firstId_ is the index; an id outside the bar gives null, which the
// callers check.
platform::BitmapButton* ButtonBar::Button(int id) const {
  const int index = id - firstId_;
  return index >= 0 && index < static_cast<int>(buttons_.size()) ? buttons_[index] : nullptr;
}

void ButtonBar::SelectButton(int id) {
  // The old frame's area must be marked while selected_ still names it, or the old frame would
  // stay on screen. An id without a button gives an empty area, which update ignores.
  update(selectionFrame(selected_));
  update(selectionFrame(id));
  selected_ = id;
}

int ButtonBar::SetButtonText(int id, const char* text) {
  platform::BitmapButton* target = Button(id);
  if (!target) return 0;
  target->setText(QString::fromUtf8(text ? text : ""));
  return 1;
}

void ButtonBar::SetButtonToolTip(int id, const QString& text) {
  if (platform::BitmapButton* target = Button(id)) target->setToolTip(text);
}

void ButtonBar::clicked(int id) {
  if (flags_ & kSelectClicked) SelectButton(id);
  // Posted to the parent, as the button's WM_COMMAND was.
  if (command_) QTimer::singleShot(0, parentWidget() ? parentWidget() : this, [command = command_, id] { command(id); });
}

// A button at left 3 with width 30 gets frame lines at 0 and 35.
QRect ButtonBar::selectionFrame(int id) const {
  platform::BitmapButton* target = Button(id);
  if (!target) return {};
  const QRect face = target->geometry();
  // From 3 pixels left of and above the button to 2 pixels right of and below its Windows
  // rectangle, whose right and bottom lie one past its last pixel.
  return QRect(QPoint(face.left() - 3, face.top() - 3),
               QPoint(face.left() + face.width() + 2, face.top() + face.height() + 2));
}

void ButtonBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintFrame(painter);
  if (const QRect frame = selectionFrame(selected_); !frame.isNull()) DrawFrame3D(painter, frame, false, 1);
}
