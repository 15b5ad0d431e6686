// The image file naming scheme: a product letter, a seven-digit time code and an extension
// (R5121430.GIF), with an optional text file of the same name and the extension TXT.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "orviko/model/resstring.h"

// The parts joined with '/'. A backslash in a part (from a profile file or a product file)
// counts as a separator and becomes '/'. Empty parts are kept, so that the length of the
// result is always the sum of the parts plus one per separator.
ResString JoinPath(std::string_view first, std::string_view second);
ResString JoinPath(std::string_view first, std::string_view second, std::string_view third);

// The extension by the readers' rule (ImageFileExtension): the characters after the last '.'
// among the last five characters of the file name part; empty when there is none.
std::string FileExtension(std::string_view name);

// A letter or digit, seven digits 0-9 and an extension other than "txt" (any case).
bool IsImageFileName(std::string_view name);
// The same first eight characters with the extension "txt" (any case).
bool IsTextFileName(std::string_view name);

// `fileTime` holds the file's local date and time (daylight saving off); `code` is the file
// name from its second character on. Replaces the date and time with the image's time read
// from the code, taking the missing month or year from the file date. The result is
// normalised (weekday and day of the year filled in).
void ImageTimeFromName(std::tm& fileTime, std::string_view code);
