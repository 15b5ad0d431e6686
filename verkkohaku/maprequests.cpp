/*
 * Builds the addresses a WMS is asked with. Both public builders list their parameters in order
 * and hand them to withParameters, which appends those that the service address does not already
 * set. What differs between the WMS versions is settled before that: the name of the CRS parameter
 * and the order of the box coordinates. GetMapUrl relies on an area of four numbers, as readArea
 * accepts it.
 */
#include "verkkohaku/maprequests.h"

#include <cctype>
#include <charconv>
#include <utility>
#include <vector>

namespace verkkohaku {

namespace {

const char* versionText(WmsVersion version) { return version == WmsVersion::V111 ? "1.1.1" : "1.3.0"; }

// Percent-encodes a value; the characters a map request's values are full of stay readable.
std::string encoded(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // UTF-8 text is escaped byte by byte, so ä (C3 A4) becomes %C3%A4.
  for (const unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == ':' || c == ',') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The service URL with the parameters added that it does not already carry.
std::string withParameters(const std::string& base, const std::vector<std::pair<const char*, std::string>>& parameters) {
  const std::size_t question = base.find('?');
  // The leading & lets the first parameter be found like the others and stops a name from matching
  // the tail of a longer one: xversion= does not count as version=. A parameter found here keeps
  // the value the address gives it.
  const std::string query = question == std::string::npos ? "" : "&" + lowered(base.substr(question + 1));
  std::string url = base;
  char separator = question == std::string::npos ? '?' : (base.back() == '?' || base.back() == '&' ? '\0' : '&');
  for (const auto& [name, value] : parameters) {
    if (query.find("&" + lowered(name) + "=") != std::string::npos) continue;
    if (separator) url += separator;
    url += name;
    url += '=';
    url += encoded(value);
    separator = '&';
  }
  return url;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ",") + part;
  return text;
}

}  // namespace

bool IsLatitudeFirst(std::string_view crs) {
  const std::string code = lowered(crs);
  std::string_view number;
  for (std::string_view prefix : {"epsg:", "urn:ogc:def:crs:epsg::", "urn:ogc:def:crs:epsg:6.6:"})
    if (code.starts_with(prefix)) number = std::string_view(code).substr(prefix.size());
  // Without a known prefix the number is empty and the parse fails, so CRS:84 gives false.
  // EPSG:4326 gives true, EPSG:3067 false. The check of the end refuses a code with anything after
  // its digits.
  int value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  return error == std::errc() && end == number.data() + number.size() && value >= 4000 && value <= 4999;
}

std::string CapabilitiesUrl(const Source& source) {
  const std::string& base = source.capabilitiesUrl.empty() ? source.data.service : source.capabilitiesUrl;
  return withParameters(base, {{"SERVICE", "WMS"}, {"REQUEST", "GetCapabilities"}, {"VERSION", versionText(source.version)}});
}

std::string GetMapUrl(const Source& source, const MapRequest& map, const std::optional<std::string>& time) {
  std::vector<std::string> box = source.area;
  const bool v130 = source.version == WmsVersion::V130;
  // A box 19,59,32,71 goes out as 59,19,71,32. Version 1.1.1 keeps it as written, even for
  // EPSG:4326.
  if (v130 && IsLatitudeFirst(source.crs)) box = {source.area[1], source.area[0], source.area[3], source.area[2]};
  std::vector<std::pair<const char*, std::string>> parameters{
      {"SERVICE", "WMS"},
      {"VERSION", versionText(source.version)},
      {"REQUEST", "GetMap"},
      {"LAYERS", map.layer},
      {"STYLES", map.style},
      {v130 ? "CRS" : "SRS", source.crs},
      {"BBOX", joined(box)},
      {"WIDTH", std::to_string(source.width)},
      {"HEIGHT", std::to_string(source.height)},
      {"FORMAT", source.format},
      {"TRANSPARENT", time ? "TRUE" : "FALSE"},
  };
  if (time) parameters.emplace_back("TIME", *time);
  return withParameters(map.service, parameters);
}

}  // namespace verkkohaku
