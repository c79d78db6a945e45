// Drawing routines of staff.bmp.
#include "tools/assetgen/canvas.h"

#include <algorithm>

// A royal panel: a dark edge, a gold border lit from the top left with an
// engraved inner line, and a navy field for the words. The corners are cut
// on the diagonal, CUT texels deep.
//   draw staff_frame X Y W H CUT
ASSET_DRAWING(staff_frame) {
    const int cut = assetgen::ArgInt(args, 0, 4);
    if (args.size() != 1 || cut < 0 || 2 * cut > std::min(w, h)) {
        assetgen::DrawingError("expected: draw staff_frame X Y W H CUT (CUT at most half the size)");
        return;
    }
    const char ring[2][5] = {
        // ring:  0    1    2    3    4
        {'k', 'y', 'o', 'N', 'k'},  // sides facing the light (top, left)
        {'k', 'N', 'o', 'y', 'k'},  // sides in shade (bottom, right)
    };
    for (int py = y; py < y + h; ++py) {
        for (int px = x; px < x + w; ++px) {
            const int left = px - x, right = x + w - 1 - px, up = py - y, down = y + h - 1 - py;
            const int dx = std::min(left, right), dy = std::min(up, down);
            const int depth = std::min({dx, dy, dx + dy - cut});
            if (depth < 0) continue;  // outside the cut corner
            const bool lit = std::min(left, up) <= std::min(right, down);
            const char c = depth < 5 ? ring[lit ? 0 : 1][depth] : 'v';
            canvas.Put(px, py, assetgen::PaletteColour(c));
        }
    }
}
