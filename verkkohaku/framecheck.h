// Whether an answer to GetMap is the picture that was asked for. Nothing counts as a frame
// before it has passed every step: the HTTP status, the content type, the picture format's
// signature, a decoding through the package's own reader plug-in for the format (loaded by
// name from the program directory, as orviko loads it), and the size asked for.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/wintypes.h"
#include "verkkohaku/httpclient.h"

namespace verkkohaku {

struct PictureFormat {
  const char* mediaType{""};
  const char* extension{""};   // of the file name, and so of the reader ("PNG" → PNGPIX.DLL)
  std::string_view signature;  // the first bytes of every such file
};

// The format of a media type; nothing for one no reader takes.
const PictureFormat* FindPictureFormat(std::string_view mediaType);

struct AnswerVerdict {
  enum class Kind {
    Picture,   // passed every step
    NotGiven,  // the service says it has no such picture: an exception, 400/404, an empty answer
    Broken,    // an answer that is not the picture: HTML, another type, cut, another size
    Failed,    // the request failed (transport, another status): try again in a later fetch
  };
  Kind kind{Kind::Failed};
  std::string reason;  // Finnish, for the log and the user
};

// The checks that need no decoding: status, content type, signature.
AnswerVerdict CheckAnswer(const HttpResponse& response, const PictureFormat& format);

// Decodes pictures through the reader plug-ins, each module loaded once.
class PictureReaders {
 public:
  PictureReaders() = default;
  ~PictureReaders();
  PictureReaders(const PictureReaders&) = delete;
  PictureReaders& operator=(const PictureReaders&) = delete;

  struct Size {
    int width{0};
    int height{0};
  };
  // Decodes the file at `path` as `format`; its size, or nothing when it does not decode.
  std::optional<Size> Decode(const std::string& path, const PictureFormat& format);

 private:
  std::map<std::string, HINSTANCE> modules_;
};

// The media type of a Content-Type header, lower case, without its parameters.
std::string MediaType(std::string_view contentType);

}  // namespace verkkohaku
