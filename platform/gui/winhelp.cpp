#include "platform/gui/winhelp.h"

#include <map>
#include <string>

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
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

namespace platform {

namespace {

const QString kTopicScheme = QStringLiteral("topic");

QUrl topicUrl(long context) { return QUrl(QStringLiteral("topic:%1").arg(context)); }

class TopicBrowser : public QTextBrowser {
 public:
  TopicBrowser(const HelpDocument& document, QWidget* parent)
      : QTextBrowser(parent), document_(document) {}

  void setDocument(const HelpDocument& document) { document_ = document; }

  QVariant loadResource(int type, const QUrl& url) override {
    if (type != QTextDocument::HtmlResource || url.scheme() != kTopicScheme)
      return QTextBrowser::loadResource(type, url);
    const HelpTopic* topic = document_.topic(url.path().toLong());
    if (topic) return document_.html(*topic);
    return QStringLiteral("<p><i>Ohjeessa ei ole aihetta %1.</i></p>").arg(url.path().toHtmlEscaped()) +
           document_.html(document_.contents());
  }

 private:
  HelpDocument document_;
};

class HelpViewer : public QWidget {
 public:
  explicit HelpViewer(const HelpDocument& document)
      : browser_(new TopicBrowser(document, this)), contentsContext_(document.contents().context) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("HelpViewer"));
    MarkOutsideTask(this);
    setWindowTitle(document.contents().title);
    auto* contents = new QPushButton(QStringLiteral("&Sisällys"), this);
    auto* back = new QPushButton(QStringLiteral("&Takaisin"), this);
    back->setEnabled(false);
    connect(contents, &QPushButton::clicked, this, [this] { showTopic(contentsContext_); });
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);
    resize(520, 440);
  }

  void setDocument(const HelpDocument& document) {
    browser_->setDocument(document);
    contentsContext_ = document.contents().context;
  }
  void showTopic(long context) { browser_->setSource(topicUrl(context)); }

 private:
  TopicBrowser* browser_;
  long contentsContext_;
};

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
    setFixedWidth(340);
    adjustSize();
  }

 protected:
  void mousePressEvent(QMouseEvent*) override { close(); }
  void keyPressEvent(QKeyEvent*) override { close(); }
};

// One viewer per help file, as the help program keeps one window per file.
std::map<std::string, QPointer<HelpViewer>>& viewers() {
  static std::map<std::string, QPointer<HelpViewer>> open;
  return open;
}

std::string helpFilePath(const char* helpFile) {
  const std::string name = ToSlashes(helpFile ? helpFile : "");
  const std::string path = name.find('/') != std::string::npos ? name : ProgramDirectory() + "/" + name;
  return ResolveCaseInsensitive(path);
}

void showPopup(QWidget* owner, const HelpDocument& document, long context) {
  const HelpTopic* topic = document.topic(context);
  const QString html = topic ? document.html(*topic)
                             : QStringLiteral("<p>Ohjeessa ei ole aihetta %1.</p>").arg(context);
  auto* popup = new HelpPopup(owner ? owner->window() : nullptr, html);
  QPoint at = QCursor::pos() + QPoint(8, 8);
  if (QScreen* screen = QGuiApplication::screenAt(at)) {
    const QRect room = screen->availableGeometry();
    at.setX(std::min(at.x(), room.right() - popup->width()));
    at.setY(std::min(at.y(), room.bottom() - popup->height()));
  }
  popup->move(at);
  popup->show();
}

void showInViewer(const std::string& path, const HelpDocument& document, long context) {
  QPointer<HelpViewer>& viewer = viewers()[path];
  if (!viewer) viewer = new HelpViewer(document);
  else viewer->setDocument(document);  // the file may have been installed anew
  viewer->showTopic(context);
  viewer->show();
  viewer->raise();
  viewer->activateWindow();
}

}  // namespace
}  // namespace platform

using namespace platform;

BOOL WinHelp(QWidget* owner, const char* helpFile, UINT command, unsigned long data) {
  const std::string path = helpFilePath(helpFile);
  if (command == HELP_QUIT) {
    if (auto found = viewers().find(path); found != viewers().end() && found->second)
      found->second->close();
    return TRUE_;
  }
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
    case HELP_INDEX: showInViewer(path, *document, document->contents().context); break;
    default: showInViewer(path, *document, context); break;
  }
  return TRUE_;
}
