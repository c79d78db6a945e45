#include "platform/redraw.h"

#include <algorithm>
#include <cstring>

#include "platform/backend/fonts.h"
#include "platform/fill_words.h"

namespace {

constexpr int kMaxKeptCalls = 4096;    // a whole game's busiest frames draw about 220
constexpr int kKeptTextBytes = 16384;  // texts in the system fonts, a frame's worth
// Two boxes close enough to waste no more than this many pixels in one
// rectangle are drawn as one.
constexpr long kMergeSlack = 64 * 64;
constexpr long kFramePixels = long(kScreenWidth) * kScreenHeight;

enum class CallKind : uint8_t { Sprite, Text };

struct KeptCall {
    CallKind kind = CallKind::Sprite;
    FrameRect box;         // every pixel the call can change
    SpriteCall sprite{};   // a sprite's arguments
    uint32_t version = 0;  // its texture's pixels when it was kept
    int font = 0, left = 0, top = 0;  // a text's place, in the frame's text bytes
    uint32_t argb = 0;
    int text = 0, length = 0;
};

struct KeptFrame {
    KeptCall calls[kMaxKeptCalls];
    int count = 0;
    char text[kKeptTextBytes];
    int textUsed = 0;
    bool complete = true;  // every call of the frame is here
};

// Keeping: calls are kept and drawn at the end of the frame. Drawing: the
// frame is drawn whole as the calls come, and they are still kept so that
// the next frame can be set beside it. Closed: no frame is being kept, and
// a call draws at once.
enum class FrameState { Closed, Keeping, Drawing };

KeptFrame frames[2];
int current = 0;
int shown = -1;  // the frame whose pixels the framebuffer holds, or -1: unknown
bool partial = false;
bool wholeNext = true;
FrameState state = FrameState::Closed;
RedrawCounts counts;
uint32_t* target = nullptr;              // the framebuffer the kept frame is drawn into
KeptSpriteDrawer drawSprite = nullptr;  // how the rasteriser draws a kept sprite again

// The same bits (memcpy rather than std::bit_cast, which the browser
// build's C++ library does not have yet).
bool SameFloat(float a, float b) {
    uint32_t bitsA = 0, bitsB = 0;
    std::memcpy(&bitsA, &a, sizeof a);
    std::memcpy(&bitsB, &b, sizeof b);
    return bitsA == bitsB;
}

bool SameSprite(const SpriteCall& a, const SpriteCall& b) {
    return SameFloat(a.x, b.x) && SameFloat(a.y, b.y) && SameFloat(a.scaleX, b.scaleX) &&
           SameFloat(a.scaleY, b.scaleY) && SameFloat(a.angle, b.angle) && a.slot == b.slot && a.colour == b.colour &&
           a.srcX == b.srcX && a.srcY == b.srcY && a.srcW == b.srcW && a.srcH == b.srcH && a.blend == b.blend &&
           a.filter == b.filter;
}

// Whether two kept calls put the same pixels where they draw.
bool Same(const KeptFrame& fa, const KeptCall& a, const KeptFrame& fb, const KeptCall& b) {
    if (a.kind != b.kind || !(a.box == b.box)) return false;
    if (a.kind == CallKind::Sprite) return a.version == b.version && SameSprite(a.sprite, b.sprite);
    return a.font == b.font && a.left == b.left && a.top == b.top && a.argb == b.argb && a.length == b.length &&
           std::memcmp(fa.text + a.text, fb.text + b.text, static_cast<size_t>(a.length)) == 0;
}

bool Overlap(const FrameRect& a, const FrameRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

FrameRect Union(const FrameRect& a, const FrameRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

FrameRect Intersection(const FrameRect& a, const FrameRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

long Area(const FrameRect& r) { return long(r.width) * r.height; }

// What drawing two rectangles as one would draw in vain.
long Waste(const FrameRect& a, const FrameRect& b) { return Area(Union(a, b)) - Area(a) - Area(b); }

void Clear(const FrameRect& r) {
    uint32_t* fb = target;
    if (r.width <= 0) return;
    if (r.x == 0 && r.width == kScreenWidth) {  // whole rows: one stretch
        FillWords(fb + r.y * kScreenWidth, 0xFF000000u, size_t(r.width) * std::max(r.height, 0));
        return;
    }
    for (int y = r.y; y < r.y + r.height; ++y) FillWords(fb + y * kScreenWidth + r.x, 0xFF000000u, size_t(r.width));
}

void Draw(const KeptFrame& f, const KeptCall& call, const FrameRect& clip) {
    if (call.kind == CallKind::Sprite) drawSprite(call.sprite, clip);
    else BackendDrawText(call.font, call.left, call.top, f.text + call.text, call.argb, target, clip);
}

// The frame's calls so far drawn over a cleared frame, as drawing them at
// once would have left it; the rest of the frame is drawn as it comes.
void DrawFromNowOn() {
    const KeptFrame& f = frames[current];
    Clear(kWholeFrame);
    for (int i = 0; i < f.count; ++i) Draw(f, f.calls[i], kWholeFrame);
    state = FrameState::Drawing;
}

// A frame that holds more than is kept can no longer be set beside the
// next one, and is drawn from now on.
void GiveUpKeeping() {
    if (state == FrameState::Keeping) DrawFromNowOn();
    frames[current].complete = false;
}

// Room for one more call (and text bytes) in the frame.
bool Room(int textBytes) {
    KeptFrame& f = frames[current];
    if (!f.complete) return false;
    if (f.count < kMaxKeptCalls && f.textUsed + textBytes <= kKeptTextBytes) return true;
    GiveUpKeeping();
    return false;
}

// The call is kept; true when it is to be drawn at the end.
bool Kept(const KeptCall& call) {
    frames[current].calls[frames[current].count++] = call;
    return state == FrameState::Keeping;
}

// The calls the two frames do not share, found in order: the longest run
// that starts both, the longest that ends both, and between them the calls
// at the same place in both; each call left without a partner marks its box
// as changed.
void FindChanges(const KeptFrame& before, const KeptFrame& now, ChangedArea* area) {
    const int n0 = before.count, n1 = now.count;
    int head = 0;
    while (head < n0 && head < n1 && Same(before, before.calls[head], now, now.calls[head])) ++head;
    int tail = 0;
    while (tail < n0 - head && tail < n1 - head &&
           Same(before, before.calls[n0 - 1 - tail], now, now.calls[n1 - 1 - tail]))
        ++tail;
    for (int i = head; i < std::max(n0, n1) - tail; ++i) {
        const bool old = i < n0 - tail, added = i < n1 - tail;
        if (old && added && Same(before, before.calls[i], now, now.calls[i])) continue;
        if (old) area->Add(before.calls[i].box);
        if (added) area->Add(now.calls[i].box);
    }
}

void DrawWhole(const KeptFrame& f) {
    Clear(kWholeFrame);
    for (int i = 0; i < f.count; ++i) Draw(f, f.calls[i], kWholeFrame);
}

void DrawInside(const KeptFrame& f, const FrameRect& r) {
    Clear(r);
    for (int i = 0; i < f.count; ++i) {
        if (Overlap(f.calls[i].box, r)) Draw(f, f.calls[i], r);
    }
}

}  // namespace

void ChangedArea::Add(const FrameRect& box) {
    if (box.width <= 0 || box.height <= 0) return;
    FrameRect merged = box;
    // Whatever it touches, or lies so near that one rectangle wastes little,
    // joins it; the grown rectangle may then reach others.
    for (int i = 0; i < count;) {
        if (Overlap(rects[i], merged) || Waste(rects[i], merged) <= kMergeSlack) {
            merged = Union(rects[i], merged);
            rects[i] = rects[--count];
            i = 0;
        } else {
            ++i;
        }
    }
    if (count < kMaxChangedRects) {
        rects[count++] = merged;
        return;
    }
    // No room: the two of them all that waste the least become one.
    FrameRect all[kMaxChangedRects + 1];
    std::copy(rects, rects + kMaxChangedRects, all);
    all[kMaxChangedRects] = merged;
    int a = 0, b = 0;
    long least = -1;
    for (int i = 0; i <= kMaxChangedRects; ++i) {
        for (int j = i + 1; j <= kMaxChangedRects; ++j) {
            const long waste = Waste(all[i], all[j]);
            if (least < 0 || waste < least) {
                least = waste;
                a = i;
                b = j;
            }
        }
    }
    const FrameRect joined = Union(all[a], all[b]);
    count = 0;
    for (int i = 0; i <= kMaxChangedRects; ++i) {
        if (i != a && i != b) rects[count++] = all[i];
    }
    Add(joined);
}

long ChangedArea::Pixels() const {
    long pixels = 0;
    for (int i = 0; i < count; ++i) pixels += Area(rects[i]);
    return pixels;
}

void SetPartialRedraw(bool on) {
    partial = on;
    counts = {};
    state = FrameState::Closed;
    shown = -1;
}

bool PartialRedraw() { return partial; }

void RedrawWholeNext() { wholeNext = true; }

void StartKeptFrame(uint32_t* framebuffer) {
    target = framebuffer;
    // A frame left unfinished was never drawn: what the framebuffer holds
    // is then not known.
    if (state != FrameState::Closed) shown = -1;
    current = shown == 0 ? 1 : 0;
    KeptFrame& f = frames[current];
    f.count = 0;
    f.textUsed = 0;
    f.complete = true;
    state = FrameState::Keeping;
}

FrameChanges FinishKeptFrame() {
    FrameChanges changes;
    const KeptFrame& now = frames[current];
    const bool drawn = state == FrameState::Drawing;
    state = FrameState::Closed;
    const int before = shown;
    shown = now.complete ? current : -1;
    const bool comparable = !wholeNext && before >= 0 && frames[before].complete;
    wholeNext = false;
    ++counts.frames;
    if (drawn) {
        ++counts.wholeFrames;
        counts.pixels += kFramePixels;
        return changes;
    }
    ChangedArea area;
    if (comparable) FindChanges(frames[before], now, &area);
    // Much of the screen changed: one pass over the whole costs less than
    // a pass per rectangle.
    if (!comparable || area.Pixels() > kFramePixels / 2) {
        DrawWhole(now);
        ++counts.wholeFrames;
        counts.pixels += kFramePixels;
        return changes;
    }
    counts.unchanged += area.count == 0;
    counts.pixels += area.Pixels();
    changes.whole = false;
    changes.count = area.count;
    for (int i = 0; i < area.count; ++i) {
        changes.rects[i] = area.rects[i];
        DrawInside(now, area.rects[i]);
    }
    return changes;
}

bool KeepSprite(const SpriteCall& call, const FrameRect& box, uint32_t textureVersion, KeptSpriteDrawer draw) {
    if (state == FrameState::Closed) {
        shown = -1;  // drawn outside a frame: the framebuffer is no kept frame's
        return false;
    }
    if (!Room(0)) return false;
    KeptCall c;
    c.kind = CallKind::Sprite;
    c.box = box;
    c.sprite = call;
    c.version = textureVersion;
    drawSprite = draw;
    return Kept(c);
}

bool KeepText(int font, int left, int top, const char* utf8, uint32_t argb) {
    if (state == FrameState::Closed) {
        shown = -1;
        return false;
    }
    const int length = static_cast<int>(std::strlen(utf8));
    if (!Room(length + 1)) return false;
    KeptFrame& f = frames[current];
    std::memcpy(f.text + f.textUsed, utf8, static_cast<size_t>(length) + 1);
    KeptCall c;
    c.kind = CallKind::Text;
    c.box = Intersection(BackendTextBox(font, left, top, utf8), kWholeFrame);
    if (c.box.width <= 0 || c.box.height <= 0) c.box = {};
    c.font = font;
    c.left = left;
    c.top = top;
    c.argb = argb;
    c.text = f.textUsed;
    c.length = length;
    f.textUsed += length + 1;
    return Kept(c);
}

void BeforeTextureChange() {
    if (state == FrameState::Keeping) DrawFromNowOn();
}

RedrawCounts RedrawStatistics() { return counts; }
