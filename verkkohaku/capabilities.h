// What a fetch needs of a map service's capabilities document (WMS 1.1.1 or 1.3.0): the one
// layer it fetches, with the CRSs, styles and TIME dimension the layer has of its own or from
// the layers it sits in.
//
// The document is read with Qt's streaming XML reader, which never loads anything from
// outside (no external entity, no DTD from the network). It was chosen over libxml2 because Qt
// Core is linked already and a pull reader keeps no tree: libxml2 would be a second XML stack
// whose entity substitution and network access must each be switched off, and whose tree
// grows with the document. A document whose DTD declares
// entities is refused before any is expanded, and what is kept of it is bounded whatever it
// holds: the layers are walked, not stored, and only the layers above the one being read are
// remembered, to a limited depth and a limited total of text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace verkkohaku {

// Most layers nested in one another, and the most text (time values, CRS and style names)
// remembered of the layers above the one being read.
inline constexpr int kMostLayerDepth = 64;
inline constexpr std::size_t kMostRememberedText = 32 * 1024 * 1024;

struct TimeDimension {
  bool present{false};
  std::string values;        // as published, possibly long
  std::string defaultValue;  // the default attribute, possibly "current"
  std::string units;
};

struct LayerCapabilities {
  std::string name;
  std::string title;
  std::vector<std::string> crs;     // CRS (1.3.0) or SRS (1.1.1), its own and inherited
  std::vector<std::string> styles;  // style names
  TimeDimension time;               // its own or the nearest inherited one
};

struct CapabilitiesResult {
  enum class Outcome {
    Found,             // layer holds the layer
    NoSuchLayer,       // a capabilities document without the layer
    ServiceException,  // the service answered with an exception report (in `message`)
    NotCapabilities,   // some other XML document
    Refused,           // entity declarations, too deep, too much text
    Malformed,         // not well-formed XML
  };
  Outcome outcome{Outcome::Malformed};
  std::string version;      // the document's version attribute
  std::string message;      // what went wrong, for the log
  std::vector<std::string> formats;  // the GetMap formats offered
  LayerCapabilities layer;
};

CapabilitiesResult ParseCapabilities(std::string_view document, std::string_view layerName);

}  // namespace verkkohaku
