/*
 * Walks the document once, front to back, and returns one layer together with what it inherits.
 * The loop in read() hands each token to a handler; open layers stand on a stack, and when the
 * wanted one ends the result is built from that stack and reading stops. The handlers share
 * depth_, which has to agree with the reader's position, so code that consumes an element's end
 * itself must also lower it. A failure is recorded through fail(), whose finished_ flag ends the
 * loop.
 */
#include "verkkohaku/capabilities.h"

#include <QByteArray>
#include <QXmlStreamReader>

#include <algorithm>

namespace verkkohaku {

namespace {

// Formats past this number are dropped without failing the read.
constexpr std::size_t kMostFormats = 200;
// Counted in UTF-16 units, since the cut is made before the conversion to UTF-8.
constexpr qsizetype kMostMessage = 1000;

// What is remembered of one layer while the layers inside it are read.
struct LayerFrame {
  int depth{0};  // of its element
  LayerCapabilities own;
  bool hasTime{false};
};

std::string utf8(QStringView text) { return text.toString().toStdString(); }

bool sameName(QStringView a, QLatin1StringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

class CapabilitiesReader {
 public:
  // The document's bytes are wrapped, not copied, so they must outlive the reader.
  // ParseCapabilities keeps to this by reading within one call.
  CapabilitiesReader(std::string_view document, std::string_view layerName)
      : reader_(QByteArray::fromRawData(document.data(), static_cast<qsizetype>(document.size()))),
        wanted_(QString::fromUtf8(layerName.data(), static_cast<qsizetype>(layerName.size()))) {}

  CapabilitiesResult read() {
    while (!reader_.atEnd() && !finished_) {
      switch (reader_.readNext()) {
        case QXmlStreamReader::DTD: checkDtd(); break;
        case QXmlStreamReader::StartElement: startElement(); break;
        case QXmlStreamReader::EndElement: endElement(); break;
        default: break;
      }
    }
    // Tested before the reader's error: a document that is broken somewhere after the wanted layer
    // still gives Found, because nothing past that layer is read.
    if (finished_) return result_;
    if (reader_.hasError()) return fail(CapabilitiesResult::Outcome::Malformed, errorText());
    if (!rootSeen_) return fail(CapabilitiesResult::Outcome::NotCapabilities, "asiakirjassa ei ole elementtejä");
    return fail(CapabilitiesResult::Outcome::NoSuchLayer, "");
  }

 private:
  CapabilitiesResult fail(CapabilitiesResult::Outcome outcome, std::string message) {
    result_.outcome = outcome;
    result_.message = std::move(message);
    finished_ = true;
    return result_;
  }

  std::string errorText() const {
    return utf8(reader_.errorString()) + " (rivi " + std::to_string(reader_.lineNumber()) + ")";
  }

  // An entity declared in the document could be expanded into any amount of text.
  void checkDtd() {
    if (!reader_.entityDeclarations().isEmpty())
      fail(CapabilitiesResult::Outcome::Refused, "asiakirjan DTD määrittelee entiteettejä");
  }

  // The root has depth 1. With a Layer at depth 3, its own Name is at 4 and the Name of one of its
  // styles at 5. Comparing depths, not names alone, keeps a Name or Title deeper inside some other
  // child from being taken for the layer's own.
  void startElement() {
    ++depth_;
    const QStringView name = reader_.name();
    if (!rootSeen_) return startRoot(name);
    if (name == u"Layer") return startLayer();
    if (name == u"Format" && inGetMap_) return addFormat();
    if (name == u"GetMap") inGetMap_ = depth_;
    if (layers_.empty()) return;
    LayerFrame& layer = layers_.back();
    if (depth_ == layer.depth + 1) return layerProperty(layer, name);
    if (depth_ == layer.depth + 2 && name == u"Name" && inStyle_) addStyle(layer);
  }

  void endElement() {
    // Runs before depth_ is lowered, because a layer is recognised by the depth its start tag had.
    if (!layers_.empty() && depth_ == layers_.back().depth) endLayer();
    // Zero can mean "not inside" because an element that is ending has a depth of at least 1.
    if (depth_ == inStyle_) inStyle_ = 0;
    if (depth_ == inGetMap_) inGetMap_ = 0;
    --depth_;
  }

  void startRoot(QStringView name) {
    rootSeen_ = true;
    // Taken before the root is judged, so the result of a refused document or an exception report
    // carries the version too.
    result_.version = utf8(reader_.attributes().value(QLatin1StringView("version")));
    if (name == u"WMS_Capabilities" || name == u"WMT_MS_Capabilities") return;
    if (name == u"ServiceExceptionReport" || name == u"ExceptionReport") return readException();
    fail(CapabilitiesResult::Outcome::NotCapabilities, "juurielementti " + utf8(name));
  }

  // The first exception's text, as the service wrote it.
  void readException() {
    QString text;
    // An exception with neither code nor text leaves the string empty, so the search goes on to
    // the next one.
    while (!reader_.atEnd() && text.isEmpty()) {
      if (reader_.readNext() == QXmlStreamReader::StartElement &&
          (reader_.name() == u"ServiceException" || reader_.name() == u"ExceptionText")) {
        // Copied out before the text is read, since reading moves the reader off the start tag
        // that holds the attributes. A code X with the text "no such layer" becomes "X: no such
        // layer".
        const QString code = reader_.attributes().value(QLatin1StringView("code")).toString();
        text = reader_.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
        if (!code.isEmpty()) text = code + QLatin1StringView(": ") + text;
      }
    }
    fail(CapabilitiesResult::Outcome::ServiceException, utf8(QStringView(text).left(kMostMessage)));
  }

  void startLayer() {
    // The stack still holds only the layers above, so 64 nested layers pass and the 65th is
    // refused.
    if (static_cast<int>(layers_.size()) >= kMostLayerDepth) {
      fail(CapabilitiesResult::Outcome::Refused, "tasoja sisäkkäin yli " + std::to_string(kMostLayerDepth));
      return;
    }
    layers_.push_back({depth_, {}, false});
  }

  // Name, Title, CRS or SRS, Style, Dimension and Extent of the innermost layer.
  void layerProperty(LayerFrame& layer, QStringView name) {
    if (name == u"Style") {
      inStyle_ = depth_;
    } else if (name == u"Name") {
      layer.own.name = elementText();
    } else if (name == u"Title") {
      layer.own.title = elementText();
    } else if (name == u"CRS" || name == u"SRS") {
      // 1.1.1 allowed several codes in one element, separated by spaces.
      const QString codes = readText();
      for (const QStringView code : QStringView(codes).split(QChar(u' '), Qt::SkipEmptyParts)) remember(layer.own.crs, utf8(code));
    } else if (name == u"Dimension" || name == u"Extent") {
      readTime(layer, name == u"Extent");
    }
  }

  // Dimension name="time" declares the dimension (and holds its values in 1.3.0); Extent
  // name="time" holds the values in 1.1.1.
  void readTime(LayerFrame& layer, bool extent) {
    // A copy, because readText() below moves the reader past this element.
    const QXmlStreamAttributes attributes = reader_.attributes();
    // The element is left unread here; its end arrives through the main loop, which lowers depth_
    // as usual.
    if (!sameName(attributes.value(QLatin1StringView("name")), QLatin1StringView("time"))) return;
    TimeDimension& time = layer.own.time;
    time.present = true;
    layer.hasTime = true;
    if (const QStringView units = attributes.value(QLatin1StringView("units")); !units.isEmpty()) time.units = utf8(units);
    if (const QStringView defaultValue = attributes.value(QLatin1StringView("default")); !defaultValue.isEmpty())
      time.defaultValue = utf8(defaultValue);
    std::string values = utf8(QStringView(readText()).trimmed());
    // An empty Dimension leaves values that were read earlier alone, while an empty Extent goes on
    // and clears them.
    if (values.empty() && !extent) return;
    if (!charge(values.size())) return;
    time.values = std::move(values);
  }

  void addStyle(LayerFrame& layer) { remember(layer.own.styles, elementText()); }

  void addFormat() {
    std::string format = elementText();
    // Formats belong to the result, not to a layer, so their charge is not given back when layers
    // end.
    if (result_.formats.size() < kMostFormats && charge(format.size())) result_.formats.push_back(std::move(format));
  }

  // The name is compared only when the layer ends: by then its own properties have been read, in
  // whatever order they came. A match leaves the stack untouched, because found() still needs the
  // layers above.
  void endLayer() {
    LayerFrame& layer = layers_.back();
    if (QString::fromStdString(layer.own.name) == wanted_) {
      found();
      return;
    }
    // Gives back what the layer was charged, so siblings do not add up and the limit applies to
    // one path through the tree. Name and title are not charged and so are not subtracted.
    for (const std::string& code : layer.own.crs) remembered_ -= code.size();
    for (const std::string& style : layer.own.styles) remembered_ -= style.size();
    remembered_ -= layer.own.time.values.size();
    layers_.pop_back();
  }

  // The layer with what it inherits: CRSs and styles of every layer above it, the time
  // dimension of the nearest one that has one.
  void found() {
    LayerCapabilities layer = layers_.back().own;
    // Goes from the nearest layer outwards, which is what makes the nearest time dimension win. A
    // layer that declares the dimension without values keeps its own units and default and takes
    // only the values, looking further up while they are still empty. Duplicate CRS codes are
    // dropped; style names are appended as they are.
    for (auto above = layers_.rbegin() + 1; above != layers_.rend(); ++above) {
      for (const std::string& code : above->own.crs)
        if (std::find(layer.crs.begin(), layer.crs.end(), code) == layer.crs.end()) layer.crs.push_back(code);
      layer.styles.insert(layer.styles.end(), above->own.styles.begin(), above->own.styles.end());
      if (!layer.time.present && above->hasTime) layer.time = above->own.time;
      else if (layer.time.present && layer.time.values.empty() && above->hasTime) layer.time.values = above->own.time.values;
    }
    result_.layer = std::move(layer);
    result_.outcome = CapabilitiesResult::Outcome::Found;
    finished_ = true;
  }

  // The element's text; the reader then stands on its end, which is counted here.
  QString readText() {
    // Consumes the end tag, so endElement() never sees this element; without the decrement below,
    // later depth comparisons would be one too high.
    QString text = reader_.readElementText(QXmlStreamReader::SkipChildElements);
    --depth_;
    return text;
  }
  std::string elementText() { return utf8(QStringView(readText()).trimmed()); }

  void remember(std::vector<std::string>& list, std::string value) {
    if (charge(value.size())) list.push_back(std::move(value));
  }
  // Reaching the limit exactly still passes. On false the read has already been failed as Refused,
  // and the caller must drop the value.
  bool charge(std::size_t bytes) {
    remembered_ += bytes;
    if (remembered_ <= kMostRememberedText) return true;
    fail(CapabilitiesResult::Outcome::Refused, "asiakirjasta pitäisi muistaa yli " +
                                                   std::to_string(kMostRememberedText / (1024 * 1024)) + " Mt tekstiä");
    return false;
  }

  QXmlStreamReader reader_;
  QString wanted_;
  CapabilitiesResult result_;
  std::vector<LayerFrame> layers_;
  std::size_t remembered_{0};
  // Depth of the element being read, the root being 1.
  int depth_{0};
  int inStyle_{0};   // the depth of the Style element being read, else 0
  int inGetMap_{0};  // the depth of the GetMap request's element, else 0
  bool rootSeen_{false};
  bool finished_{false};
};

}  // namespace

CapabilitiesResult ParseCapabilities(std::string_view document, std::string_view layerName) {
  return CapabilitiesReader(document, layerName).read();
}

}  // namespace verkkohaku
