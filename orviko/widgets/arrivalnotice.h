// The notice of a newly arrived file between running copies of the program: WM_USER + 2 with
// the file's name, sent to every window whose class begins with "ZEFAppMain". Each main window
// hands the name to its animation window, which reloads its series or shows a bulletin.
#pragma once

inline constexpr unsigned kFileArrivedNotice = 0x0400 + 2;  // WM_USER + 2
inline constexpr const char* kMainWindowClass = "ZEFAppMain";

// Sends the notice for `fileName` (a name, not a path) to the main window of every running
// copy, this one's included, waiting for each to take it. Returns how many windows took it.
int NotifyFileArrived(const char* fileName);
