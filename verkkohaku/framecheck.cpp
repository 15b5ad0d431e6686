/*
 * Judges an answer to a picture request in two separate stages. CheckAnswer looks only at the
 * response in memory and returns at the first test that fails, so the order of its tests decides
 * which verdict an answer gets. PictureReaders::Decode works on a file already on disk, through a
 * reader module that it keeps loaded, and reports the size it found without comparing it with
 * anything.
 */
#include "verkkohaku/framecheck.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/core/globalmem.h"
#include "platform/core/modules.h"
#include "readers/imagereader.h"
#include "verkkohaku/capabilities.h"
#include "verkkohaku/texts.h"

namespace verkkohaku {

namespace {

using namespace std::string_view_literals;

constexpr PictureFormat kPictureFormats[] = {
    {"image/png", "PNG", "\x89PNG\r\n\x1a\n"sv},
    {"image/jpeg", "JPG", "\xFF\xD8\xFF"sv},
    {"image/gif", "GIF", "GIF8"sv},
    {"image/bmp", "BMP", "BM"sv},
};

// The content types of a service's exception report.
constexpr std::string_view kExceptionTypes[] = {"application/vnd.ogc.se_xml", "application/vnd.ogc.se+xml", "text/xml",
                                                "application/xml"};

bool isExceptionType(std::string_view type) {
  return std::find(std::begin(kExceptionTypes), std::end(kExceptionTypes), type) != std::end(kExceptionTypes);
}

// What the service says in its exception report, or what the body begins with.
std::string exceptionText(const std::string& body) {
  // The capabilities reader also recognises an exception report, so it serves here too; with any
  // other outcome the fixed text stands in for the message.
  const CapabilitiesResult report = ParseCapabilities(body, "");
  if (report.outcome == CapabilitiesResult::Outcome::ServiceException) return report.message;
  return text::kUnreadableException;
}

}  // namespace

// The match is exact, so the type must already be in the form MediaType gives. The pointer leads
// into a static table and stays valid.
const PictureFormat* FindPictureFormat(std::string_view mediaType) {
  for (const PictureFormat& format : kPictureFormats)
    if (mediaType == format.mediaType) return &format;
  return nullptr;
}

// "Image/PNG; mode=x" becomes "image/png"; without a semicolon the whole value is kept.
std::string MediaType(std::string_view contentType) {
  std::string type(contentType.substr(0, contentType.find(';')));
  type.erase(std::remove_if(type.begin(), type.end(), [](unsigned char c) { return std::isspace(c); }), type.end());
  for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return type;
}

AnswerVerdict CheckAnswer(const HttpResponse& response, const PictureFormat& format) {
  using Kind = AnswerVerdict::Kind;
  if (response.failure != HttpResponse::Failure::None) return {Kind::Failed, text::TransferFailure(response)};
  // Tested before the exception types: a 503 with an XML body is Failed, not NotGiven.
  if (response.status == 429 || response.status >= 500) return {Kind::Failed, text::HttpStatus(response.status)};
  const std::string type = MediaType(response.contentType);
  // Ahead of the other status tests, because a report can come with 200 as well as 400 and its
  // message says more than the number.
  if (isExceptionType(type) && !response.body.empty()) return {Kind::NotGiven, text::kServiceSaid + exceptionText(response.body)};
  if (response.status == 400 || response.status == 404) return {Kind::NotGiven, text::HttpStatus(response.status)};
  if (response.status != 200) return {Kind::Failed, text::HttpStatus(response.status)};
  if (response.body.empty()) return {Kind::NotGiven, text::kEmptyAnswer};
  if (type == "text/html") return {Kind::Broken, text::kHtmlAnswer};
  if (type != format.mediaType) return {Kind::Broken, text::kWrongContentType + (type.empty() ? "?" : type)};
  if (!std::string_view(response.body).starts_with(format.signature)) return {Kind::Broken, text::kNoSignature};
  return {Kind::Picture, ""};
}

PictureReaders::~PictureReaders() {
  // Failed loads stay in the map as values up to HANDLE_ERROR_LIMIT; those are no modules to free.
  for (const auto& [name, module] : modules_)
    if (module > HANDLE_ERROR_LIMIT) FreeLibrary(module);
}

std::optional<PictureReaders::Size> PictureReaders::Decode(const std::string& path, const PictureFormat& format) {
  const std::string moduleName = std::string(format.extension) + "PIX.DLL";
  auto [entry, added] = modules_.try_emplace(moduleName, HINSTANCE{0});
  // Only a new entry is loaded, so a module that failed once is not tried again by this object.
  if (added) entry->second = LoadLibrary(moduleName.c_str());
  if (entry->second <= HANDLE_ERROR_LIMIT) return std::nullopt;
  const auto read = reinterpret_cast<ReadImageFileProc>(GetProcAddress(entry->second, kReadImageFileEntry));
  if (!read) return std::nullopt;
  const HGLOBAL block = read(path.c_str());
  if (!block) return std::nullopt;
  std::optional<Size> size;
  BITMAPINFOHEADER header;
  // The size test comes first so that a short block is not read as a header. A negative height
  // marks a top-down bitmap: -600 is reported as 600.
  if (GlobalSize(block) >= sizeof header && MemoryRead(block, packed_dib::kHeaderOffset, &header, sizeof header))
    size = Size{header.biWidth, header.biHeight < 0 ? -header.biHeight : header.biHeight};
  GlobalFree(block);
  return size;
}

}  // namespace verkkohaku
