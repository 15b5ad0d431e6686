// The numbers the program's internal reports show after their module ("Modulissa: ANIMWND,
// Rivillä: 1402"): each names one check, and the user and the help know the report by it. They
// are not lines of these files: a check keeps its number wherever its code moves.
#pragma once

namespace reportnumber {

// ZEFAPP, start-up: the memory safety pool could not be reserved.
inline constexpr int kSafetyPoolAtStart = 165;

// SERIES, a series load: memory ran out before a file, or a frame could not be made.
inline constexpr int kSafetyPoolGoneWhileLoading = 111;
inline constexpr int kNoRoomForFrame = 132;

// BITMAP, a file read through its reader plug-in: no reader module for the extension, a module
// without the read entry, a reader that returned no image.
inline constexpr int kNoReaderModule = 360;
inline constexpr int kNoReadEntry = 313;
inline constexpr int kNoImageRead = 308;

// TRANSFER, retention: no room for the listing of a directory.
inline constexpr int kNoRoomForListing = 351;

// ANIMWND, the animation window: no room for the zoom buffer, for the start series' settings,
// for the frames of a load, or for the copy of the settings that the select dialog or a reload
// works on; a close notice of a second or text window that is not open.
inline constexpr int kNoRoomForZoomBuffer = 180;
inline constexpr int kNoRoomForStartSettings = 1402;
inline constexpr int kNoRoomForFrames = 474;
inline constexpr int kNoRoomForSelectCopy = 541;
inline constexpr int kNoRoomForReloadCopy = 616;
inline constexpr int kSecondWindowNotOpen = 1460;
inline constexpr int kTextWindowNotOpen = 1529;

// ANIMATIO, the frame list of a series: a frame missing inside the count or one beyond it.
inline constexpr int kBrokenFrameList = 37;

}  // namespace reportnumber
