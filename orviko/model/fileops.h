// Copying, moving and deleting the files of series directories. Directory arguments may use
// '\' as a separator; a directory or file that does not exist as spelled is also found in
// another letter case.
#pragma once

#include <string_view>

#include "platform/core/files.h"

// Copies directory `from` / `name` into directory `to` and gives the copy the source's
// modification time (platform::CopyFileKeepingTime). Pending window messages are dispatched
// between chunks, so handlers may run while a long copy goes on. Copying a file onto itself
// does nothing. The copy replaces an old one atomically; a link standing at the target is
// refused. False when the copy failed; the target is then as it was.
bool CopyFileKeepTime(std::string_view name, std::string_view from, std::string_view to);

// The directory `name` below `base`, held open with no link followed below the base
// (platform::OpenDirectory::Beneath): the base is the caller's own and is taken as it is. Either
// may be spelled in another letter case on disk. Empty (errno set) for a link or a file on the
// way, and where `name` is not a plain subdirectory.
platform::OpenDirectory OpenDirectoryBelow(std::string_view base, std::string_view name);

// Deletes the ordinary files (and links) of the directory `name` below `base`, then the
// directory itself (which stays when it still holds hidden files or subdirectories). The
// directory is reached as OpenDirectoryBelow reaches it: through a link below the base nothing
// is deleted. A missing directory is not an error.
void DeleteDirectory(std::string_view base, std::string_view name);

// Moves `from` / `name` to `to` / `name`: 0 on success, -1 on failure (also when the target
// exists already, and when either is a link). Works across file systems, where the file is
// copied, flushed and named before the source goes (platform::MoveFileAtomically).
int MoveFileBetween(std::string_view name, std::string_view from, std::string_view to);
