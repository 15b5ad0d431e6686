// Wrapped files from the service: a first line naming the kind, a second line of any text, a
// third line with the name the file gets, then its content byte for byte.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum class WrappedKind { Image, Text, Background, Foreground, Settings, Product, Catalogue, Update };

// The three lines need at most this many bytes: 512 characters each and a line end of two.
inline constexpr std::size_t kWrappedHeaderBytes = 3 * (512 + 2);

struct WrappedHeader {
  std::optional<WrappedKind> kind;  // none when the first line is no kind tag
  std::string newName;              // the third line as it stands
  std::size_t contentOffset{0};     // where the content starts
};

// Reads the three lines from the start of a wrapped file (at least kWrappedHeaderBytes of it,
// or all of a shorter file). A line ends with a line feed, or with a carriage return and the
// one byte after it; a line longer than 512 characters is cut there and its rest read as the
// next line. The kind tags ("KZ_KUVA" ... "KZ_ASENNUS") are compared without regard to case.
WrappedHeader ReadWrappedHeader(std::string_view start);

// The name a wrapped file's content takes: the part of `name` after its last '\', '/' or ':',
// so that no wrapped file can place its content elsewhere. Empty (refused) when that part is
// empty, ".", "..", holds a control character, starts with "." or is "xfer.tmp": names that
// the filing would never take up again.
std::string PlainNewName(std::string_view name);

// Whether a name in the download directory is one the filing leaves alone: the modem
// program's private files (a name starting with ".") and its temporary file "xfer.tmp".
bool IsTransferTemporaryName(std::string_view name);
