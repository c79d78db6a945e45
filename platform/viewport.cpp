#include "platform/viewport.h"

#include <algorithm>
#include <cstdint>

#include "platform/graphics.h"

namespace {

// Rounds toward minus infinity, so that a point just left of the frame
// lands left of pixel 0 rather than on it.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The frame at `steps` whole steps, or filling the limiting side of the
// surface with its shape kept, centred.
FrameViewport Centred(int pixelWidth, int pixelHeight, int width, int height, int steps) {
    FrameViewport v;
    v.width = width;
    v.height = height;
    v.steps = steps;
    v.x = (pixelWidth - width) / 2;
    v.y = (pixelHeight - height) / 2;
    return v;
}

FrameViewport Filled(int pixelWidth, int pixelHeight, int steps) {
    // Narrower than the frame's shape: the width decides.
    if (int64_t(pixelWidth) * kScreenHeight <= int64_t(pixelHeight) * kScreenWidth)
        return Centred(pixelWidth, pixelHeight, pixelWidth,
                       std::max(1, static_cast<int>(int64_t(pixelWidth) * kScreenHeight / kScreenWidth)), steps);
    return Centred(pixelWidth, pixelHeight,
                   std::max(1, static_cast<int>(int64_t(pixelHeight) * kScreenWidth / kScreenHeight)), pixelHeight,
                   steps);
}

}  // namespace

FrameViewport FitFrame(int pixelWidth, int pixelHeight, FrameScaling scaling) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return {};
    int steps = std::min(pixelWidth / kStepWidth, pixelHeight / kStepHeight);
    if (scaling == FrameScaling::WholeFrameSteps) steps -= steps % 2;
    // Below the frame's own size its text, drawn at the frame's full
    // resolution, would lose pixels to whole steps: it is shrunk smoothly.
    if (steps < 2) return Filled(pixelWidth, pixelHeight, 0);
    const FrameViewport whole = Centred(pixelWidth, pixelHeight, steps * kStepWidth, steps * kStepHeight, steps);
    if (scaling == FrameScaling::WholeFrameSteps) return whole;
    const bool widthLimits = int64_t(pixelWidth) * kScreenHeight <= int64_t(pixelHeight) * kScreenWidth;
    const int64_t covered = widthLimits ? whole.width : whole.height, side = widthLimits ? pixelWidth : pixelHeight;
    if (covered * 100 >= side * kWholeStepsCover) return whole;
    return Filled(pixelWidth, pixelHeight, steps);
}

FrameRect SurfaceRectOf(const FrameViewport& v, const FrameRect& r) {
    // Frame pixel f is shown from surface pixel floor(f * steps / 2) on.
    const auto at = [&](int f) { return static_cast<int>(FloorDiv(int64_t(f) * v.steps, 2)); };
    return {v.x + at(r.x), v.y + at(r.y), at(r.x + r.width) - at(r.x), at(r.y + r.height) - at(r.y)};
}

int FramePixelUnder(int i, int size, int frameSize) {
    if (size <= 0) return 0;
    return static_cast<int>(FloorDiv((2 * int64_t(i) + 1) * frameSize, 2 * int64_t(size)));
}

FramePoint WindowToFrame(int x, int y, int windowWidth, int windowHeight, int pixelWidth, int pixelHeight,
                         FrameScaling scaling) {
    if (windowWidth <= 0 || windowHeight <= 0) return {};
    const FrameViewport v = FitFrame(pixelWidth, pixelHeight, scaling);
    if (v.width == 0) return {};
    const int64_t px = FloorDiv(int64_t(x) * pixelWidth, windowWidth);
    const int64_t py = FloorDiv(int64_t(y) * pixelHeight, windowHeight);
    return {FramePixelUnder(static_cast<int>(px - v.x), v.width, kScreenWidth),
            FramePixelUnder(static_cast<int>(py - v.y), v.height, kScreenHeight)};
}

int InitialWindowScale(int usableWidth, int usableHeight, int borderWidth, int borderHeight) {
    const int across = (usableWidth - std::max(borderWidth, 0)) / kScreenWidth;
    const int down = (usableHeight - std::max(borderHeight, 0)) / kScreenHeight;
    // Stays at 1 even when the usable area is too small for the frame.
    return std::max(1, std::min(across, down));
}
