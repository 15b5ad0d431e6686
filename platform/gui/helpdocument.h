// The help document: a UTF-8 text of topics, each numbered by its help context.
//
//   # a comment line
//   = 110 Pääikkuna            a topic: "=", its context number, its title
//   @ kuvasarja; animaatio     words of the index that lead to this topic
//   Text of the topic. Lines of a paragraph are joined; a blank line ends the paragraph.
//   - a list item
//   See [[120]].               a link, shown as the title of topic 120
//
// The first topic is the contents page. Every topic's title is an index word too.
#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

namespace platform {

struct HelpTopic {
  long context{0};
  QString title;
  QString body;          // the topic's lines as written, index lines left out
  QStringList keywords;  // from its "@" lines
};

struct HelpIndexEntry {
  QString word;
  std::vector<long> contexts;  // in the document's order
};

class HelpDocument {
 public:
  static std::optional<HelpDocument> Parse(const QString& text);
  static std::optional<HelpDocument> Load(const QString& path);

  const HelpTopic& contents() const { return topics_.front(); }
  const HelpTopic* topic(long context) const;  // null when the document has none
  const std::vector<HelpTopic>& topics() const { return topics_; }

  // The topic as HTML: its title as a heading, then its paragraphs, lists and links
  // ("topic:<context>" URLs).
  QString html(const HelpTopic& topic) const;

  // Every index word with its topics, in Finnish alphabetical order.
  std::vector<HelpIndexEntry> index() const;
  QString indexHtml() const;

  // The topics that hold every word of `query` in their title or text, without regard to
  // case; topics whose title holds them come first.
  std::vector<long> search(const QString& query) const;
  QString searchHtml(const QString& query) const;

 private:
  QString bodyHtml(const QString& body) const;
  QString inlineHtml(const QString& line) const;
  QString plainText(const HelpTopic& topic) const;
  QString linkHtml(long context) const;

  std::vector<HelpTopic> topics_;
};

}  // namespace platform
