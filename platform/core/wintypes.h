// The few Windows types and constants that the programs' interfaces are written in.
#pragma once

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using BOOL = int;

// A module or task handle: above 32 on success, a Windows error code of 32 or less on failure.
using HINSTANCE = std::uintptr_t;
using HTASK = std::uintptr_t;

// A movable global memory block; 0 is no block.
using HGLOBAL = struct GlobalBlock*;

inline constexpr BOOL TRUE_ = 1;

// Error codes below 32 returned by LoadLibrary and StartProgram.
inline constexpr HINSTANCE ERROR_OUT_OF_MEMORY = 0;
inline constexpr HINSTANCE ERROR_FILE_NOT_FOUND = 2;
inline constexpr HINSTANCE ERROR_PATH_NOT_FOUND = 3;
inline constexpr HINSTANCE ERROR_INVALID_EXE = 11;
inline constexpr HINSTANCE HANDLE_ERROR_LIMIT = 32;  // a handle of 32 or less is an error

// Show commands passed to a started program.
enum ShowCommand : int {
  SW_HIDE = 0,
  SW_SHOWNORMAL = 1,
  SW_SHOWMINIMIZED = 2,
  SW_SHOWMAXIMIZED = 3,
  SW_SHOWNOACTIVATE = 4,
  SW_SHOW = 5,
  SW_MINIMIZE = 6,
  SW_SHOWMINNOACTIVE = 7,
  SW_SHOWNA = 8,
  SW_RESTORE = 9,
};

// GlobalAlloc flags that matter here.
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
