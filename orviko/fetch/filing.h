// Filing: the files the modem program has delivered into the download directory go where they
// belong. A file named by product letter and time code goes to its series' images directory;
// a wrapped file is unwrapped by its first-line tag into an image, text, layer, settings,
// product, catalogue or update file. Each filed file raises [Hakemisto.c] ViimeinenTiedosto
// of its letter (which the next fetch sends to the service), and images and texts are
// announced to every running copy of the program.
//
// Nothing that arrives is lost on the way: at any moment (a crash or a kill included) a file
// is still in the download directory or complete where it belongs, never half of one.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "orviko/fetch/wrappedfile.h"
#include "platform/core/files.h"

struct ImageStore;

// One filing pass over the download directory of `store`. Window messages are dispatched before
// each file, so timers and commands run meanwhile; a pass does not start while one runs. A file
// still being written stays for a later pass, and so does one whose move failed.
void ProcessArrivals(const ImageStore& store);

// Raises [Hakemisto.letter] ViimeinenTiedosto to the modification time of the file at `path`
// plus two seconds (the 14-digit local time stamp), never lowering it.
void RecordLastFile(char letter, std::string_view path);

// A wrapped file of the download directory, open for reading: its header and the name its
// content takes.
struct WrappedArrival {
  platform::FileDescriptor file;
  WrappedHeader header;
  std::string newName;   // PlainNewName of the third line; empty when refused
  std::time_t time{0};   // the wrapped file's modification time, which the content keeps
};

// Opens `directory`/`name` as a wrapped file. Nothing when it is still being written (it stays
// for a later pass) or is not a regular file.
std::optional<WrappedArrival> OpenWrappedFile(std::string_view directory, std::string_view name);

// Writes the content of a wrapped file as `base`/`relativePath` (the directories on the way
// made one level at a time, no link followed), with the wrapped file's time. The old file of
// that name is replaced atomically. False (errno set) when it could not be written.
bool WriteUnwrapped(WrappedArrival& arrival, const std::string& base, const std::string& relativePath);
