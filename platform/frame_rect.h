// The frame's size and a rectangle of its pixels: what the graphics device,
// the rasteriser and the backends that show frames and draw text all speak of.
#pragma once

inline constexpr int kScreenWidth = 960;
inline constexpr int kScreenHeight = 640;

// A rectangle of frame pixels: columns x to x + width - 1, rows y to
// y + height - 1. Empty when either side is 0 or less.
struct FrameRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const FrameRect&) const = default;
};
inline constexpr FrameRect kWholeFrame = {0, 0, kScreenWidth, kScreenHeight};
