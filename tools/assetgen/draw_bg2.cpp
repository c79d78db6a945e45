// Drawing routines for texture/bg2.bmp: the broad surfaces of the throne hall
// and of the merchant's shop (sandstone walls, a floor in perspective,
// wooden boards and panels). Doors, windows, the throne, shelves and wares are grids in the
// .pic files, laid over these.
#include "canvas.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using assetgen::Canvas;
using assetgen::PaletteColour;

void Plot(Canvas& canvas, int x, int y, char colour) { canvas.Put(x, y, PaletteColour(colour)); }

// ---------------------------------------------------------------------------
// The throne hall. Seen from the front: the back wall with the door the
// heroes come through, and the floor coming toward the viewer. The heroes
// walk in from the door (hall texel 134, row 16) toward the king, growing as
// they come, so the floor's tile seams run toward the door and its rows widen
// downward.

constexpr int kHallWallBottom = 18;  // first floor row
constexpr float kVanishX = 134;      // the door, where the tile seams meet
constexpr float kVanishY = -22;
constexpr int kAudienceRow = 55;     // where the heroes' feet are before the king

void DrawHallWall(Canvas& canvas, int ox, int oy, int w) {
    // Sandstone blocks 12 wide and 5 high in staggered courses, lit from the top
    // left: a light top and left edge, a dark mortar line under and right.
    for (int y = 0; y < kHallWallBottom; ++y) {
        for (int x = 0; x < w; ++x) {
            char c = 't';
            int course = (y - 1) / 5, inCourse = (y - 1) % 5;
            int shift = course % 2 ? 6 : 0;
            int inBlock = (x + shift) % 12;
            if (inCourse == 0) c = 's';
            if (inBlock == 0) c = 's';
            if (inCourse == 4 || inBlock == 11) c = 'n';
            if (y >= 16) c = y == 16 ? 'D' : 'd';  // the skirting along the floor
            if (y == 0) c = 'k';
            Plot(canvas, ox + x, oy + y, c);
        }
    }
}

void DrawHallFloor(Canvas& canvas, int ox, int oy, int w, int h) {
    // Big square flags in two tones; the seam lines are where the tile
    // index changes, so they converge on the door.
    for (int y = kHallWallBottom; y < h; ++y) {
        float depth = (y - kVanishY) / (kHallWallBottom - kVanishY);  // 1 at the wall
        int row = static_cast<int>(std::log(depth) / std::log(1.32f));
        for (int x = 0; x < w; ++x) {
            float across = (x - kVanishX) / depth;
            int column = static_cast<int>(std::floor(across / 14.0f));
            float acrossNext = (x + 1 - kVanishX) / depth;
            bool seamX = static_cast<int>(std::floor(acrossNext / 14.0f)) != column;
            float depthBelow = (y + 1 - kVanishY) / (kHallWallBottom - kVanishY);
            bool seamY = static_cast<int>(std::log(depthBelow) / std::log(1.32f)) != row;
            char c = (row + column) % 2 ? 'h' : 'G';
            if (seamX || seamY) c = 'H';
            Plot(canvas, ox + x, oy + y, c);
        }
    }
}

void DrawHallCarpet(Canvas& canvas, int ox, int oy, int h) {
    // The red carpet from the door to the foot of the king's dais, running a
    // little to the left as it comes forward, the way the heroes walk.
    for (int y = kHallWallBottom; y < h; ++y) {
        float t = static_cast<float>(y - kHallWallBottom) / (kAudienceRow - kHallWallBottom);
        float centre = kVanishX - 18 * t;
        float half = 7 + 11 * t;
        int left = static_cast<int>(std::lround(centre - half));
        int right = static_cast<int>(std::lround(centre + half));
        for (int x = left; x <= right; ++x) {
            char c = 'r';
            if (x == left || x == right) c = 'k';
            else if (x == left + 1) c = 'y';
            else if (x == right - 1) c = 'N';
            else if (x == left + 2) c = 'R';
            else if (y % 6 == 0 && (x - left) % 4 == 2) c = 'R';
            Plot(canvas, ox + x, oy + y, c);
        }
    }
}

}  // namespace

// The throne hall, the kingdom screen's lower half: back wall, floor and
// carpet, with a dark edge above and below.
ASSET_DRAWING(bg2_hall) {
    DrawHallWall(canvas, x, y, w);
    DrawHallFloor(canvas, x, y, w, h - 1);
    DrawHallCarpet(canvas, x, y, h - 1);
    for (int i = 0; i < w; ++i) Plot(canvas, x + i, y + h - 1, 'k');
}

// Wooden boards, for the shop's walls, floor and counter:
//   draw bg2_planks X Y W H vertical|horizontal BOARD SEAM LIGHT [WIDTH]
// BOARD is the wood, SEAM the dark line between boards, LIGHT the lit edge
// on the upper or left side of each board; WIDTH is a board's width.
ASSET_DRAWING(bg2_planks) {
    bool vertical = args.empty() || args[0] != "horizontal";
    char board = args.size() > 1 ? args[1][0] : 'n';
    char seam = args.size() > 2 ? args[2][0] : 'b';
    char light = args.size() > 3 ? args[3][0] : 't';
    int width = assetgen::ArgInt(args, 4, 8);
    if (width < 3) {
        assetgen::DrawingError("boards must be at least 3 texels wide");
        return;
    }
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            int across = vertical ? i : j, along = vertical ? j : i;
            int boardIndex = across / width, inBoard = across % width;
            // boards are cut in lengths of 24 to 40, staggered from board to board
            int length = 24 + (boardIndex * 7) % 17;
            int joint = (along + boardIndex * 13) % length;
            char c = board;
            if (inBoard == 0) c = light;
            if (inBoard == width - 1 || joint == 0) c = seam;
            if (joint == 2 && (inBoard == 2 || inBoard == width - 3)) c = seam;  // nail heads
            Plot(canvas, x + i, y + j, c);
        }
    }
}

// A row of recessed panels in a frame, for the front of the shop counter:
//   draw bg2_panels X Y W H FACE FRAME LIGHT SHADE [PANELWIDTH]
// The frame is 3 texels wide around and between the panels; each panel's
// bevel is lit on its lower right and shaded on its upper left, as a recess is
// under light from the top left.
ASSET_DRAWING(bg2_panels) {
    char face = args.size() > 0 ? args[0][0] : 'n';
    char frame = args.size() > 1 ? args[1][0] : 'b';
    char light = args.size() > 2 ? args[2][0] : 't';
    char shade = args.size() > 3 ? args[3][0] : 'k';
    int panelWidth = assetgen::ArgInt(args, 4, 20);
    if (panelWidth < 6) {
        assetgen::DrawingError("panels must be at least 6 texels wide");
        return;
    }
    constexpr int kFrame = 3;
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            int inPanel = (i - kFrame) % (panelWidth + kFrame);
            bool inFrame = i < kFrame || j < kFrame || j >= h - kFrame || inPanel >= panelWidth;
            char c = face;
            if (inFrame) {
                c = frame;
                if (j == 0) c = light;
            } else if (j == kFrame || inPanel == 0) {
                c = shade;
            } else if (j == h - kFrame - 1 || inPanel == panelWidth - 1) {
                c = light;
            }
            Plot(canvas, x + i, y + j, c);
        }
    }
}
