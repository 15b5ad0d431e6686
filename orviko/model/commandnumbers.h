// Command numbers: the commands fixed across dialogs, what the main window's menu, accelerators
// and button bars issue, and what the animation window sends it.
#pragma once

namespace commandnumber {

// Fixed across dialogs; the dialog base turns Enter, Escape and the help button into these.
inline constexpr int kOk = 800;
inline constexpr int kCancel = 801;
inline constexpr int kHelp = 819;  // also F1 in the main window
// "&Talleta" of the select series dialog, and the save series dialog's result when it saved.
inline constexpr int kSave = 805;

// The Actions bar: playback.
inline constexpr int kFirstFrame = 100;
inline constexpr int kPlayBackwards = 101;
inline constexpr int kPreviousFrame = 102;
inline constexpr int kStop = 103;
inline constexpr int kNextFrame = 104;
inline constexpr int kPlayForwards = 105;
inline constexpr int kLastFrame = 106;

// The Options bar and the settings menu.
inline constexpr int kWindowSize = 150;
inline constexpr int kSecondWindow = 151;
inline constexpr int kTextWindow = 152;
inline constexpr int kSpeed = 153;

inline constexpr int kCopyPicture = 160;
inline constexpr int kExit = 200;
inline constexpr int kSelectSeries = 201;
inline constexpr int kProductCatalogue = 202;
inline constexpr int kProgramSettings = 212;
// "Tallenna animaatio...": the shown loop into an animated GIF file; a number of the package's own.
inline constexpr int kSaveAnimation = 230;
inline constexpr int kHelpContents = 291;
inline constexpr int kHelpMainWindow = 292;
inline constexpr int kAbout = 299;
inline constexpr int kFetchNow = 808;

}  // namespace commandnumber
