// The help document: a UTF-8 text of topics, each numbered by its help context.
//
//   # a comment line
//   = 110 Pääikkuna            a topic: "=", its context number, its title
//   Text of the topic. Lines of a paragraph are joined; a blank line ends the paragraph.
//   - a list item
//   See [[120]].               a link, shown as the title of topic 120
//
// The first topic is the contents page.
#pragma once

#include <optional>
#include <vector>

#include <QString>

namespace platform {

struct HelpTopic {
  long context{0};
  QString title;
  QString body;  // the topic's lines as written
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

 private:
  QString bodyHtml(const QString& body) const;
  QString inlineHtml(const QString& line) const;

  std::vector<HelpTopic> topics_;
};

}  // namespace platform
