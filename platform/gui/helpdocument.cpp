/*
 * Reads a help text into a list of topics and renders topics, index and search results as HTML.
 * Load hands the decoded file to Parse, which fills topics_ in one pass; the remaining methods
 * only read that list. A body keeps its links as written until it is rendered or searched, and
 * only then is the target's title looked up, so a link may name a topic that comes later in the
 * text.
 */
#include "platform/gui/helpdocument.h"

#include <algorithm>
#include <map>

#include <QCollator>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

namespace platform {

namespace {

const QRegularExpression& linkPattern() {
  static const QRegularExpression link(QStringLiteral("\\[\\[(\\d+)\\]\\]"));
  return link;
}

// A blank query gives an empty list, which search has to catch itself.
QStringList queryWords(const QString& query) {
  return query.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Words match as parts of longer ones, so "kuva" finds "kuvasarja". An empty list counts as held
// by every text.
bool holdsEvery(const QString& text, const QStringList& words) {
  return std::all_of(words.begin(), words.end(),
                     [&text](const QString& word) { return text.contains(word, Qt::CaseInsensitive); });
}

}  // namespace

std::optional<HelpDocument> HelpDocument::Parse(const QString& text) {
  // The number must be followed by a space and a title: "= 110" alone does not match and is taken
  // as body text.
  static const QRegularExpression heading(QStringLiteral("^=\\s*(\\d+)\\s+(.*)$"));
  HelpDocument document;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1Char('#'))) continue;
    if (const auto match = heading.match(trimmed); match.hasMatch()) {
      document.topics_.push_back({match.captured(1).toLong(), match.captured(2).trimmed(), {}, {}});
    } else if (document.topics_.empty()) {
      // Text before the first heading belongs to no topic and is dropped.
      continue;
    } else if (trimmed.startsWith(QLatin1Char('@'))) {
      for (const QString& word : trimmed.mid(1).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!word.trimmed().isEmpty()) document.topics_.back().keywords << word.trimmed();
    } else {
      // Blank lines are kept as bare newlines, because bodyHtml ends paragraphs and lists at them.
      document.topics_.back().body += trimmed + QLatin1Char('\n');
    }
  }
  // contents() takes the first topic unchecked, so a document without topics is never handed out.
  if (document.topics_.empty()) return std::nullopt;
  return document;
}

// An empty result means either that the file could not be opened or that it holds no topic.
std::optional<HelpDocument> HelpDocument::Load(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return Parse(QString::fromUtf8(file.readAll()));
}

// If two topics share a number, the first one wins. The pointer leads into topics_ and must not
// outlive the document.
const HelpTopic* HelpDocument::topic(long context) const {
  for (const HelpTopic& topic : topics_)
    if (topic.context == context) return &topic;
  return nullptr;
}

QString HelpDocument::html(const HelpTopic& topic) const {
  // The title is escaped here, the body piece by piece in inlineHtml. Both go into a single arg
  // call, so a "%2" inside a title is not taken for a placeholder.
  return QStringLiteral("<h3>%1</h3>%2").arg(topic.title.toHtmlEscaped(), bodyHtml(topic.body));
}

// At most one of paragraph and list is open at a time; each kind of line closes the other before
// it adds its own. The lines "a", "b", "- c" give one paragraph "a b" and then a list holding "c".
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
  // A body from Parse ends in a newline, whose empty last piece has already closed both; these
  // calls serve a body that ends without one.
  endParagraph();
  endList();
  return html;
}

// A link to an absent topic is still made, with the bare number as its text.
QString HelpDocument::linkHtml(long context) const {
  const HelpTopic* target = topic(context);
  const QString title = target ? target->title : QString::number(context);
  return QStringLiteral("<a href=\"topic:%1\">%2</a>").arg(context).arg(title.toHtmlEscaped());
}

// `done` marks the end of what has been written. In "See [[120]]." the text before the link is
// escaped, the link is added, `done` becomes 11, and the final "." follows after the loop.
// Escaping the whole line at the end would spoil the link's own tags.
QString HelpDocument::inlineHtml(const QString& line) const {
  QString html;
  qsizetype done = 0;
  for (auto it = linkPattern().globalMatch(line); it.hasNext();) {
    const auto match = it.next();
    html += line.mid(done, match.capturedStart() - done).toHtmlEscaped();
    html += linkHtml(match.captured(1).toLong());
    done = match.capturedEnd();
  }
  return html + line.mid(done).toHtmlEscaped();
}

// What a reader sees of the topic: its title and text with every link as its target's title.
QString HelpDocument::plainText(const HelpTopic& topic) const {
  QString text = topic.body;
  // Matches are taken from the untouched body while `text` changes, so replacing cannot disturb
  // the search. Each replace covers all copies of that link, and a later match of the same link
  // finds nothing left.
  for (auto it = linkPattern().globalMatch(topic.body); it.hasNext();) {
    const auto match = it.next();
    const HelpTopic* target = this->topic(match.captured(1).toLong());
    text.replace(match.captured(0), target ? target->title : match.captured(1));
  }
  return topic.title + QLatin1Char('\n') + text;
}

std::vector<HelpIndexEntry> HelpDocument::index() const {
  std::map<QString, HelpIndexEntry> byWord;  // one entry per word, whatever its case
  auto add = [&byWord](const QString& word, long context) {
    HelpIndexEntry& entry = byWord[word.toLower()];
    if (entry.word.isEmpty()) entry.word = word;
    // A topic whose keyword repeats its title is listed once under that word.
    if (std::find(entry.contexts.begin(), entry.contexts.end(), context) == entry.contexts.end())
      entry.contexts.push_back(context);
  };
  for (const HelpTopic& topic : topics_) {
    // The contents page gives the index neither its title nor its keywords. It is recognised by
    // address, not by number.
    if (&topic == &contents()) continue;
    add(topic.title, topic.context);
    for (const QString& word : topic.keywords) add(word, topic.context);
  }
  std::vector<HelpIndexEntry> entries;
  for (auto& [key, entry] : byWord) entries.push_back(std::move(entry));
  QCollator finnish(QLocale(QLocale::Finnish, QLocale::Finland));
  finnish.setCaseSensitivity(Qt::CaseInsensitive);
  // The map's order follows character codes, which puts ä before å; Finnish has å, ä, ö after z.
  // Words the collator finds equal keep the map's order.
  std::stable_sort(entries.begin(), entries.end(), [&finnish](const HelpIndexEntry& a, const HelpIndexEntry& b) {
    return finnish.compare(a.word, b.word) < 0;
  });
  return entries;
}

QString HelpDocument::indexHtml() const {
  QString html = QStringLiteral("<h3>Hakemisto</h3><ul>");
  for (const HelpIndexEntry& entry : index()) {
    // A word with one topic is itself the link; with several, the word is plain text followed by a
    // link for each topic's title.
    if (entry.contexts.size() == 1) {
      html += QStringLiteral("<li><a href=\"topic:%1\">%2</a></li>").arg(entry.contexts.front()).arg(entry.word.toHtmlEscaped());
      continue;
    }
    QStringList links;
    for (long context : entry.contexts) links << linkHtml(context);
    html += QStringLiteral("<li>%1: %2</li>").arg(entry.word.toHtmlEscaped(), links.join(QStringLiteral(", ")));
  }
  return html + QStringLiteral("</ul>");
}

std::vector<long> HelpDocument::search(const QString& query) const {
  const QStringList words = queryWords(query);
  std::vector<long> inTitle;
  std::vector<long> inText;
  // Without this, holdsEvery would accept every topic for an empty query.
  if (words.isEmpty()) return inTitle;
  for (const HelpTopic& topic : topics_) {
    // A topic found by its title is not tried again, so none appears twice. The second test covers
    // title and text together, so the words may be divided between them.
    if (holdsEvery(topic.title, words)) inTitle.push_back(topic.context);
    else if (holdsEvery(plainText(topic), words)) inText.push_back(topic.context);
  }
  inTitle.insert(inTitle.end(), inText.begin(), inText.end());
  return inTitle;
}

QString HelpDocument::searchHtml(const QString& query) const {
  const std::vector<long> found = search(query);
  QString html = QStringLiteral("<h3>Haku: %1</h3>").arg(query.simplified().toHtmlEscaped());
  if (found.empty()) return html + QStringLiteral("<p>Yksikään aihe ei sisällä kaikkia hakusanoja.</p>");
  // Finnish uses the singular "aihe" after one and the partitive "aihetta" after other numbers.
  html += QStringLiteral("<p>%1 %2:</p><ul>").arg(found.size()).arg(found.size() == 1 ? "aihe" : "aihetta");
  for (long context : found) html += QStringLiteral("<li>%1</li>").arg(linkHtml(context));
  return html + QStringLiteral("</ul>");
}

}  // namespace platform
