/*
 * Keeps two choices, a font family and a size, and derives both the menu's check marks and the
 * control's font from them. Menu picks and outside callers both arrive in Command, which changes
 * one choice and then brings menu and font into line. There is no layout manager, so resizeEvent
 * places the menu bar and the text control itself.
 */
#include "orviko/dialogs/textwindow.h"

#include <QCloseEvent>
#include <QFont>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <array>

#include "orviko/model/commandnumbers.h"
#include "platform/gui/menutemplate.h"

namespace {

using platform::MenuEntry;
using platform::MenuItemTemplate;

// Menu resource "MENU_EDIT".
constexpr std::array<MenuItemTemplate, 16> kEditMenu{{
    {MenuEntry::Popup, 0, "&Muokkaa"},
    {MenuEntry::Item, commandnumber::kCopyPicture, "&Kopioi\tCtrl+Ins"},
    {MenuEntry::EndPopup},
    {MenuEntry::Popup, 0, "&Kirjaisin"},
    {MenuEntry::Popup, 0, "&Fontti"},
    {MenuEntry::Item, TextWindow::kRoman, "&Roman"},
    {MenuEntry::Item, TextWindow::kSwiss, "&Swiss"},
    {MenuEntry::Item, TextWindow::kFixed, "S&taattinen"},
    {MenuEntry::EndPopup},
    {MenuEntry::Popup, 0, "&Koko"},
    {MenuEntry::Item, 181, "Hyvin p&ieni"},
    {MenuEntry::Item, 183, "&Pieni"},
    {MenuEntry::Item, TextWindow::kNormalSize, "&Normaali"},
    {MenuEntry::Item, 189, "&Suuri"},
    {MenuEntry::Item, TextWindow::kLargestSize, "Hyvin S&uuri"},
    {MenuEntry::EndPopup},
}};

constexpr QSize kDefaultSize{480, 300};
constexpr int kSizeToHeight = 168;

// The family and size ranges do not overlap, so Command can tell the kind of choice from the
// number alone.
bool isFamily(int choice) { return choice >= TextWindow::kRoman && choice <= TextWindow::kFixed; }
// Numbers between the menu's entries, such as 186, pass too.
bool isSize(int choice) {
  return choice >= TextWindow::kSmallestSize && choice <= TextWindow::kLargestSize;
}

}  // namespace

// The initialisers force both choices into range, and later code counts on that. The menu and the
// text control must exist before the check marks and the font are set.
TextWindow::TextWindow(QWidget* owner, const char* caption, QSize size, int familyChoice,
                       int sizeChoice)
    : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      family_(isFamily(familyChoice) ? familyChoice : kSwiss),
      size_(isSize(sizeChoice) ? sizeChoice : kNormalSize) {
  // An accepted close deletes the window, so a pointer to it must be dropped when Closing arrives.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromUtf8(caption));
  menu_ = platform::BuildMenuBar(this, kEditMenu, [this](int id) { Command(id); });
  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The owner puts the frame's text in as soon as a series is shown.
  text_->setPlainText(QStringLiteral("foo"));
  // The copy keys are the text control's here, not the main window's copy of the picture.
  text_->installEventFilter(this);
  updateCheckMarks();
  makeFont();
  // Each dimension falls back by itself, so that a stored height survives a lost width.
  resize(size.width() ? size.width() : kDefaultSize.width(), size.height() ? size.height() : kDefaultSize.height());
}

TextWindow::~TextWindow() = default;

// Null is shown as an empty text. A CR without an LF is dropped without breaking the line: "a\rb"
// becomes "ab".
void TextWindow::SetText(const char* text) {
  // The service's texts end their lines with CR LF; the control breaks at each LF.
  QString shown = QString::fromUtf8(text ? text : "");
  shown.remove(QLatin1Char('\r'));
  text_->setPlainText(shown);
}

void TextWindow::Command(int id) {
  if (id == commandnumber::kCopyPicture) {
    // Queued, so the copy runs from the event loop after this command has returned. With nothing
    // selected it leaves the clipboard alone.
    QMetaObject::invokeMethod(text_, &QPlainTextEdit::copy, Qt::QueuedConnection);
  } else if (isFamily(id)) {
    family_ = id;
  } else if (isSize(id)) {
    size_ = id;
  } else {
    // Other numbers change nothing.
    return;
  }
  updateCheckMarks();
  makeFont();
}

// Goes through both whole ranges, so the old mark is cleared without having to be remembered. A
// size without an entry leaves all sizes unmarked.
void TextWindow::updateCheckMarks() {
  for (int id = kRoman; id <= kFixed; ++id) platform::CheckMenuItem(menu_, id, id == family_);
  for (int id = kSmallestSize; id <= kLargestSize; ++id)
    platform::CheckMenuItem(menu_, id, id == size_);
}

void TextWindow::makeFont() {
  // Starting from a fresh font keeps fixed pitch from lingering after a change away from kFixed.
  QFont font;
  switch (family_) {
    case kRoman:
      font.setFamilies({QStringLiteral("serif")});
      font.setStyleHint(QFont::Serif);
      break;
    case kFixed:
      font.setFamilies({QStringLiteral("monospace")});
      font.setStyleHint(QFont::TypeWriter);
      font.setFixedPitch(true);
      break;
    default:
      font.setFamilies({QStringLiteral("sans-serif")});
      font.setStyleHint(QFont::SansSerif);
      break;
  }
  // With size_ between 181 and 195 this gives 13 to 27, so the height stays positive as
  // setPixelSize requires.
  font.setPixelSize(size_ - kSizeToHeight);
  font.setWeight(QFont::Normal);
  text_->setFont(font);
}

void TextWindow::resizeEvent(QResizeEvent*) {
  // The size of a minimised window says nothing about the layout wanted after it is restored.
  if (isMinimized()) return;
  const int top = menu_->sizeHint().height();
  menu_->setGeometry(0, 0, width(), top);
  // A window lower than its menu bar gives the text a height of 0 instead of a negative one.
  text_->setGeometry(0, top, width(), std::max(height() - top, 0));
}

bool TextWindow::eventFilter(QObject* watched, QEvent* event) {
  // Accepting the override makes Qt deliver the keys to the control as an ordinary key press
  // instead of firing a shortcut.
  if (watched == text_ && event->type() == QEvent::ShortcutOverride &&
      static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy))
    event->accept();
  return QWidget::eventFilter(watched, event);
}

void TextWindow::closeEvent(QCloseEvent* event) {
  // Sent while the window is still whole, so a directly connected receiver can still read its size
  // and font choices.
  emit Closing(this);
  event->accept();
}
