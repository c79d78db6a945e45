#include "shell/frame_view.h"

#include <algorithm>

#include "platform/graphics.h"

FrameView FitFrame(int windowWidth, int windowHeight) {
    FrameView view;
    view.scale = std::max(1, std::min(windowWidth / kScreenWidth, windowHeight / kScreenHeight));
    view.width = kScreenWidth * view.scale;
    view.height = kScreenHeight * view.scale;
    view.left = (windowWidth - view.width) / 2;
    view.top = (windowHeight - view.height) / 2;
    return view;
}

namespace {

// Whole division rounding toward minus infinity, so the pixels left of the
// frame map to -1 and below rather than to 0.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

void WindowToFrame(const FrameView& view, int x, int y, int* frameX, int* frameY) {
    *frameX = FloorDiv(x - view.left, view.scale);
    *frameY = FloorDiv(y - view.top, view.scale);
}
