/*
 * Shows topics of a help file in a pop-up or in a viewer window, one viewer per resolved file
 * path. WinHelp resolves the name, answers a quit without reading the file, and for its other
 * commands loads the document afresh and hands it to showPopup or showInViewer. Pages are URLs: a
 * button, the search field or showTopic sets a source, and the browser then asks loadResource for
 * the HTML, built from its own copy of the document. That copy must therefore be renewed before a
 * topic is shown. Viewers delete themselves on closing, which empties their entry in the shared
 * map.
 */
#include "platform/gui/winhelp.h"

#include <algorithm>
#include <map>
#include <string>

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "platform/core/paths.h"
#include "platform/core/windir.h"
#include "platform/gui/helpdocument.h"
#include "platform/gui/messagebox.h"
#include "platform/gui/taskwindows.h"
#include "platform/gui/windowplacement.h"

namespace platform {

namespace {

// The viewer's pages: a topic, the index, and the topics found by a search.
const QString kTopicScheme = QStringLiteral("topic");
const QString kIndexScheme = QStringLiteral("index");
const QString kSearchScheme = QStringLiteral("search");

// Context 12 becomes "topic:12"; loadResource reads the 12 back from the URL's path.
QUrl topicUrl(long context) { return QUrl(QStringLiteral("topic:%1").arg(context)); }
QUrl indexUrl() { return QUrl(kIndexScheme + QLatin1Char(':')); }
// Built in parts instead of parsed from one string: a '?' or '#' typed by the user would otherwise
// start a query or fragment and be missing from path().
QUrl searchUrl(const QString& query) {
  QUrl url;
  url.setScheme(kSearchScheme);
  url.setPath(query);
  return url;
}

// Generates its pages on demand, so that QTextBrowser's own history and link handling work on
// topics that are not files.
class TopicBrowser : public QTextBrowser {
 public:
  TopicBrowser(const HelpDocument& document, QWidget* parent)
      : QTextBrowser(parent), document_(document) {}

  // Replaces only what later loadResource calls read; the page on display is not rendered again
  // here.
  void setDocument(const HelpDocument& document) { document_ = document; }

  QVariant loadResource(int type, const QUrl& url) override {
    if (type == QTextDocument::HtmlResource && url.scheme() == kIndexScheme) return document_.indexHtml();
    if (type == QTextDocument::HtmlResource && url.scheme() == kSearchScheme) return document_.searchHtml(url.path());
    if (type != QTextDocument::HtmlResource || url.scheme() != kTopicScheme)
      return QTextBrowser::loadResource(type, url);
    // A path that is not a number gives 0 and so asks for topic 0.
    const HelpTopic* topic = document_.topic(url.path().toLong());
    if (topic) return document_.html(*topic);
    // The path is text from a URL about to stand in markup, hence the escaping. The contents
    // follow the note, so the reader has somewhere to go on from.
    return QStringLiteral("<p><i>Ohjeessa ei ole aihetta %1.</i></p>").arg(url.path().toHtmlEscaped()) +
           document_.html(document_.contents());
  }

 private:
  HelpDocument document_;
};

// A top-level window without a parent that owns itself: closing it deletes it, and the QPointer in
// viewers() turns null, which tells showInViewer to build a new one.
class HelpViewer : public QWidget {
 public:
  explicit HelpViewer(const HelpDocument& document)
      : browser_(new TopicBrowser(document, this)), contentsContext_(document.contents().context) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("HelpViewer"));
    MarkOutsideTask(this);
    setWindowTitle(document.contents().title);
    auto* contents = new QPushButton(QStringLiteral("&Sisällys"), this);
    auto* index = new QPushButton(QStringLiteral("&Hakemisto"), this);
    auto* back = new QPushButton(QStringLiteral("&Takaisin"), this);
    // The history starts empty; from here on backwardAvailable switches the button.
    back->setEnabled(false);
    auto* searchLabel = new QLabel(QStringLiteral("&Etsi:"), this);
    query_ = new QLineEdit(this);
    query_->setObjectName(QStringLiteral("HelpSearch"));
    query_->setPlaceholderText(QStringLiteral("hakusanat"));
    searchLabel->setBuddy(query_);
    // The context is read at the click, not captured here, so that after setDocument the button
    // leads to the new file's contents.
    connect(contents, &QPushButton::clicked, this, [this] { showTopic(contentsContext_); });
    connect(index, &QPushButton::clicked, this, [this] { browser_->setSource(indexUrl()); });
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(query_, &QLineEdit::returnPressed, this, [this] {
      // Blank input is ignored, but other text goes to the search as typed, outer spaces included.
      if (!query_->text().trimmed().isEmpty()) browser_->setSource(searchUrl(query_->text()));
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(index);
    buttons->addWidget(back);
    buttons->addSpacing(12);
    buttons->addWidget(searchLabel);
    buttons->addWidget(query_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);
    resize(kSize);
  }

  // Known without an instance, because viewerPlace needs the size as an argument.
  static constexpr QSize kSize{560, 480};

  // The browser's copy and the contents context belong to the same file and have to change
  // together.
  void setDocument(const HelpDocument& document) {
    browser_->setDocument(document);
    contentsContext_ = document.contents().context;
  }
  void showTopic(long context) { browser_->setSource(topicUrl(context)); }

 protected:
  // Escape closes the viewer from anywhere in it: the browser and the search field pass it on.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) close();
    else QWidget::keyPressEvent(event);
  }

 private:
  TopicBrowser* browser_;
  QLineEdit* query_{nullptr};
  long contentsContext_;
};

// Qt closes a pop-up on a click outside it; the two handlers below add clicks on it and keys.
// Closing deletes it, so nobody has to keep the pointer.
class HelpPopup : public QLabel {
 public:
  HelpPopup(QWidget* owner, const QString& html) : QLabel(owner, Qt::Popup) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("HelpPopup"));
    setTextFormat(Qt::RichText);
    setText(html);
    setWordWrap(true);
    setMargin(8);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(255, 255, 224));
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    // The width is fixed before adjustSize, so that the wrapped text decides the height alone.
    setFixedWidth(340);
    adjustSize();
  }

 protected:
  void mousePressEvent(QMouseEvent*) override { close(); }
  void keyPressEvent(QKeyEvent*) override { close(); }
};

// One viewer per help file, as the help program keeps one window per file.
std::map<std::string, QPointer<HelpViewer>>& viewers() {
  // Entries are not erased when a viewer closes; a null pointer stands for "none open".
  static std::map<std::string, QPointer<HelpViewer>> open;
  return open;
}

// Null counts as an empty name. A name with a slash is used as a path, a bare one is looked for in
// the program directory. The result is also the key in viewers(), so WinHelp must use it for
// opening and quitting alike.
std::string helpFilePath(const char* helpFile) {
  const std::string name = ToSlashes(helpFile ? helpFile : "");
  const std::string path = name.find('/') != std::string::npos ? name : ProgramDirectory() + "/" + name;
  return ResolveCaseInsensitive(path);
}

// Keeps the corner off the pointer: at (100, 50) the pop-up asks for (108, 58).
constexpr QPoint kPopupOffset{8, 8};
constexpr QPoint kPopupInset{24, 24};

void showPopup(QWidget* owner, const HelpDocument& document, long context) {
  const HelpTopic* topic = document.topic(context);
  const QString html = topic ? document.html(*topic)
                             : QStringLiteral("<p>Ohjeessa ei ole aihetta %1.</p>").arg(context);
  // Owned by the window it explains, so that it opens over that window and goes with it: at
  // the pointer, as the help program shows a pop-up, while the pointer is over that window;
  // asked for from the keyboard with the pointer elsewhere, just inside the window.
  QWidget* explained = owner ? owner->window() : ActiveTaskWindow();
  auto* popup = new HelpPopup(explained, html);
  const QPoint pointer = QCursor::pos();
  const bool atPointer = !explained || FrameRect(explained).contains(pointer);
  // The constructor has already settled the size, which the placing needs to keep the whole pop-up
  // on the screen.
  PlaceWindow(popup, atPointer ? pointer + kPopupOffset : explained->geometry().topLeft() + kPopupInset);
  popup->show();
}

// A new viewer opens beside the window that asked for help, to its right where the screen has
// room, else to its left, else over it a little down and right; its frame on the screen.
QPoint viewerPlace(QWidget* owner, QSize size) {
  QWidget* window = owner ? owner->window() : nullptr;
  QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  if (!window) return room.center() - QPoint(size.width() / 2, size.height() / 2);
  constexpr int kGap = 8;
  const QRect beside = FrameRect(window);
  // On a screen 1280 wide, an owner spanning 100 to 499 gives x = 507, and 507 + 560 fits. One
  // spanning 700 to 1099 gives 1107, too far right, so 700 - 8 - 560 = 132. One spanning 300 to
  // 999 fits neither way (-268 on the left) and is overlapped at x = 348.
  QPoint at(beside.right() + kGap, beside.top());
  if (at.x() + size.width() > room.right()) at.setX(beside.left() - kGap - size.width());
  if (at.x() < room.left()) at = beside.topLeft() + QPoint(48, 48);
  return at;
}

void showInViewer(QWidget* owner, const std::string& path, const HelpDocument& document, long context) {
  // Creates an empty entry for a new path. The reference stays valid when other paths are added,
  // as std::map does not move its elements.
  QPointer<HelpViewer>& viewer = viewers()[path];
  if (!viewer) {
    viewer = new HelpViewer(document);
    PlaceWindowFrame(viewer, viewerPlace(owner, HelpViewer::kSize));
  } else {
    viewer->setDocument(document);  // the file may have been installed anew
  }
  viewer->showTopic(context);
  viewer->show();
  // A viewer already open may lie behind other windows, where show() alone would leave it.
  viewer->raise();
  viewer->activateWindow();
}

}  // namespace
}  // namespace platform

using namespace platform;

BOOL WinHelp(QWidget* owner, const char* helpFile, UINT command, unsigned long data) {
  const std::string path = helpFilePath(helpFile);
  // Handled before loading, so that a viewer can be closed even when its file is gone. find() adds
  // no entry, and having nothing to close still counts as success.
  if (command == HELP_QUIT) {
    if (auto found = viewers().find(path); found != viewers().end() && found->second)
      found->second->close();
    return TRUE_;
  }
  // Unknown commands leave here before a file is read or a message shown, so the default case
  // below can only be HELP_CONTEXT.
  if (command != HELP_CONTEXT && command != HELP_INDEX && command != HELP_CONTEXTPOPUP) return 0;
  const std::optional<HelpDocument> document = HelpDocument::Load(QString::fromStdString(path));
  if (!document) {
    MessageBox(owner, "Ohjetiedostoa " + std::string(helpFile ? helpFile : "") + " ei voi lukea.",
               "Ohje", MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  const long context = static_cast<long>(data);
  switch (command) {
    case HELP_CONTEXTPOPUP: showPopup(owner, *document, context); break;
    // Opens the contents topic, not the viewer's index page, and ignores `data`. HELP_CONTENTS has
    // the same value and lands here too.
    case HELP_INDEX: showInViewer(owner, path, *document, document->contents().context); break;
    default: showInViewer(owner, path, *document, context); break;
  }
  return TRUE_;
}
