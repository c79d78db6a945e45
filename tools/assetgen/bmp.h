// 256x256 24-bit Windows bitmaps, uncompressed and bottom-up, as the game
// loads them: pure black (0, 0, 0) is a transparent texel.
#pragma once

#include "tools/assetgen/canvas.h"

#include <string>

namespace assetgen {

// Writes to a temporary file beside the target and renames it into place,
// so an interrupted build never leaves half a bitmap behind.
bool WriteBmp(const std::string& path, const Canvas& canvas, std::string& error);

// Reads a bitmap this generator wrote (24-bit, 256x256, uncompressed, either
// row order); anything else is refused with a reason.
bool ReadBmp(const std::string& path, Canvas& canvas, std::string& error);

}  // namespace assetgen
