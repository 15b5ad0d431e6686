// Module loading by DOS name: "GIFPIX.DLL" is gifpix.so in the program directory.
#pragma once

#include <string>

#include "platform/core/wintypes.h"

// Loads a module; returns its handle (above 32) or ERROR_FILE_NOT_FOUND / ERROR_INVALID_EXE.
// A module's LIBMAIN runs when it is first loaded into the process, its WEP when the last
// reference is freed. Loading a loaded module again only counts a reference.
HINSTANCE LoadLibrary(const char* name);
void FreeLibrary(HINSTANCE module);
void* GetProcAddress(HINSTANCE module, const char* entryName);
// The full path of a loaded module; empty for an unknown handle.
std::string GetModuleFileName(HINSTANCE module);
// The file version a loaded module carries ("1.2.1995.1030"), as Windows kept it in a version
// block: the package note the build gives it, which readelf -n shows too. Empty for a module
// without one, or an unknown handle.
std::string GetModuleFileVersion(HINSTANCE module);

// The entry points a module may export.
using LibMainProc = int (*)(HINSTANCE instance);
using WepProc = int (*)(int exitType);

namespace platform {

enum class FileKind { Module, Program };

// Maps a DOS name to the file in the program directory: the extension (".DLL", ".EXE") gives
// way to the platform's form (".so", none), the name is matched without regard to case.
// A name that holds '/' is taken as a path. Returns an empty string when nothing matches.
std::string ResolveProgramFile(const std::string& dosName, FileKind kind);

}  // namespace platform
