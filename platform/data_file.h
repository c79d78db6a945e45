// Reading the game's data files (pictures, sounds, tunes) and the system
// font. Relative paths ("texture/bg.bmp") are read from the data folder,
// so the game never changes the folder it was started in. A file is read
// only when it is a regular file, as its opened descriptor says: a named
// pipe, a device or a folder in its place is refused at once, never waited
// on, and named with the reason like any broken file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The folder relative data paths are read from; empty: the working folder.
void SetDataFolder(const std::string& folder);
// Where a data file is read from: a relative path inside the data folder,
// an absolute one as it is.
std::string DataPath(const char* path);

// Paths are UTF-8 strings (the data folder is SDL's). These turn one into
// the system's own path and back: a path's plain narrow form is UTF-8 on
// Linux but not on Windows, where it would lose every letter outside ASCII.
std::filesystem::path Utf8Path(const std::string& utf8);
std::string Utf8String(const std::filesystem::path& path);

// Reads the whole file at `path` (taken as it is, not through the data
// folder) into *bytes. False, with a short reason, when it is missing
// ("missing"), not a regular file ("unreadable (it is a pipe)", "... a
// folder", "... a device"), larger than maxBytes ("too large"), or cannot
// be read ("unreadable (why)").
bool ReadRegularFile(const char* path, size_t maxBytes, std::vector<uint8_t>* bytes, std::string* reason);
// The same into a buffer of the caller's, with no allocation; *size is the
// file's size.
bool ReadRegularFileInto(const char* path, uint8_t* buffer, size_t capacity, size_t* size, std::string* reason);

// One line on standard error for a sound or a tune that is not played:
// "quorvath: the KIND NAME in FOLDER is not played: REASON", the folder in
// full, as the pictures are named.
void NameUnplayable(const char* kind, const std::string& file, const char* reason);
