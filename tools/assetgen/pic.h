// Lays .pic sources (the format of assets/README.md) onto a sheet.
#pragma once

#include "tools/assetgen/canvas.h"

#include <string>

namespace assetgen {

// Applies one .pic text to the canvas. fileName only names the source in
// messages. On the first fault returns false with "FILE:LINE: reason" in
// error; the canvas may then hold part of the file.
bool ApplyPic(const std::string& text, const std::string& fileName, Canvas& canvas, std::string& error);

// Clears the canvas, then applies every *.pic file of the folder in file-name
// order. A folder that does not exist gives a fully transparent sheet: its
// artist has not started yet.
bool ComposeSheet(const std::string& folder, Canvas& canvas, std::string& error);

// Reads a whole file; false if it cannot be read.
bool ReadTextFile(const std::string& path, std::string& text);

}  // namespace assetgen
