// PAKSARI's resource table: every text the program shows, spelled once.
#pragma once

namespace paksari::text {

// Serves both as the window title and as the caption of the message about an archive that cannot
// be opened.
inline constexpr const char* kProgramCaption = "Paksari";
// Shown under kUsageCaption before any window opens; the run then ends with 1.
inline constexpr const char* kUsage = "PAKSARI [-vd] ArcFile [Path]";
inline constexpr const char* kUsageCaption = "Usage:";
inline constexpr const char* kCannotStart = "Can't start program!";
inline constexpr const char* kCannotOpenArchive = "Can't open archive File";
inline constexpr const char* kArchiveLabel = "Archive:";
inline constexpr const char* kListLabel = "Extracting files:";

// List lines.
inline constexpr const char* kEntryLineFormat = "%s     -- %lu - %02d.%02d.%02d %02d:%02d";
inline constexpr const char* kCannotCreateFile = "Can't Create File";
inline constexpr const char* kCorruptedFile = "Corrupted file ...";
inline constexpr const char* kCannotWriteFile = "Can't Write File";
// For entry names that would leave the target directory, such as ..\X.TXT.
inline constexpr const char* kUnsafeName = "Unsafe Path, File Skipped";

}  // namespace paksari::text
