/*
 * Centres the fixed-size frame in a surface of another size and maps between the two. FitFrame's
 * viewport is the common basis: SurfaceRectOf uses it to go from frame to surface, and
 * WindowToFrame works it out again to go back.
 */
#include "platform/viewport.h"

#include <algorithm>
#include <cstdint>

#include "platform/graphics.h"

namespace {

// Rounds toward minus infinity, so that a point just left of the frame
// lands left of pixel 0 rather than on it.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

FrameViewport FitFrame(int pixelWidth, int pixelHeight) {
    FrameViewport v;
    if (pixelWidth <= 0 || pixelHeight <= 0) return v;
    // Integer division gives the largest whole scale that fits both ways; 0 means the surface is
    // smaller than the frame in some direction, and the branches below then shrink it by shape.
    v.scale = std::min(pixelWidth / kScreenWidth, pixelHeight / kScreenHeight);
    if (v.scale >= 1) {
        v.width = kScreenWidth * v.scale;
        v.height = kScreenHeight * v.scale;
    } else if (int64_t(pixelWidth) * kScreenHeight <= int64_t(pixelHeight) * kScreenWidth) {
        v.width = pixelWidth;  // narrower than the frame's shape: the width decides
        v.height = std::max(1, static_cast<int>(int64_t(pixelWidth) * kScreenHeight / kScreenWidth));
    } else {
        v.height = pixelHeight;
        v.width = std::max(1, static_cast<int>(int64_t(pixelHeight) * kScreenWidth / kScreenHeight));
    }
    v.x = (pixelWidth - v.width) / 2;
    v.y = (pixelHeight - v.height) / 2;
    return v;
}

FrameRect SurfaceRectOf(const FrameViewport& v, const FrameRect& r) {
    // Holds for scale 1 or more; at scale 0 the result is an empty rectangle.
    return {v.x + r.x * v.scale, v.y + r.y * v.scale, r.width * v.scale, r.height * v.scale};
}

FramePoint WindowToFrame(int x, int y, int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) return {};
    const FrameViewport v = FitFrame(pixelWidth, pixelHeight);
    if (v.width == 0) return {};
    const int64_t px = FloorDiv(int64_t(x) * pixelWidth, windowWidth);
    const int64_t py = FloorDiv(int64_t(y) * pixelHeight, windowHeight);
    FramePoint p;
    // Not clamped: a point in the bars around the picture comes out negative or past the frame's
    // far edge.
    p.x = static_cast<int>(FloorDiv((px - v.x) * kScreenWidth, v.width));
    p.y = static_cast<int>(FloorDiv((py - v.y) * kScreenHeight, v.height));
    return p;
}

int InitialWindowScale(int usableWidth, int usableHeight, int borderWidth, int borderHeight) {
    const int across = (usableWidth - std::max(borderWidth, 0)) / kScreenWidth;
    const int down = (usableHeight - std::max(borderHeight, 0)) / kScreenHeight;
    // Stays at 1 even when the usable area is too small for the frame.
    return std::max(1, std::min(across, down));
}
