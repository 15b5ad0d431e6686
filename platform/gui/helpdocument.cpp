#include "platform/gui/helpdocument.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace platform {

std::optional<HelpDocument> HelpDocument::Parse(const QString& text) {
  static const QRegularExpression heading(QStringLiteral("^=\\s*(\\d+)\\s+(.*)$"));
  HelpDocument document;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1Char('#'))) continue;
    if (const auto match = heading.match(trimmed); match.hasMatch()) {
      document.topics_.push_back({match.captured(1).toLong(), match.captured(2).trimmed(), {}});
    } else if (!document.topics_.empty()) {
      document.topics_.back().body += trimmed + QLatin1Char('\n');
    }
  }
  if (document.topics_.empty()) return std::nullopt;
  return document;
}

std::optional<HelpDocument> HelpDocument::Load(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return Parse(QString::fromUtf8(file.readAll()));
}

const HelpTopic* HelpDocument::topic(long context) const {
  for (const HelpTopic& topic : topics_)
    if (topic.context == context) return &topic;
  return nullptr;
}

QString HelpDocument::html(const HelpTopic& topic) const {
  return QStringLiteral("<h3>%1</h3>%2").arg(topic.title.toHtmlEscaped(), bodyHtml(topic.body));
}

QString HelpDocument::bodyHtml(const QString& body) const {
  QString html;
  QStringList paragraph;
  bool inList = false;
  auto endParagraph = [&] {
    if (!paragraph.isEmpty()) html += QStringLiteral("<p>%1</p>").arg(paragraph.join(QLatin1Char(' ')));
    paragraph.clear();
  };
  auto endList = [&] {
    if (inList) html += QStringLiteral("</ul>");
    inList = false;
  };
  for (const QString& line : body.split(QLatin1Char('\n'))) {
    if (line.isEmpty()) {
      endParagraph();
      endList();
    } else if (line.startsWith(QLatin1String("- "))) {
      endParagraph();
      if (!inList) html += QStringLiteral("<ul>");
      inList = true;
      html += QStringLiteral("<li>%1</li>").arg(inlineHtml(line.mid(2)));
    } else {
      endList();
      paragraph << inlineHtml(line);
    }
  }
  endParagraph();
  endList();
  return html;
}

QString HelpDocument::inlineHtml(const QString& line) const {
  static const QRegularExpression link(QStringLiteral("\\[\\[(\\d+)\\]\\]"));
  QString html;
  qsizetype done = 0;
  for (auto it = link.globalMatch(line); it.hasNext();) {
    const auto match = it.next();
    html += line.mid(done, match.capturedStart() - done).toHtmlEscaped();
    const long context = match.captured(1).toLong();
    const HelpTopic* target = topic(context);
    const QString title = target ? target->title : match.captured(1);
    html += QStringLiteral("<a href=\"topic:%1\">%2</a>").arg(context).arg(title.toHtmlEscaped());
    done = match.capturedEnd();
  }
  return html + line.mid(done).toHtmlEscaped();
}

}  // namespace platform
