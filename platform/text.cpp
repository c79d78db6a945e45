// Text slots: a Shift-JIS text becomes a list of glyph numbers once, and the
// list is drawn every frame, one DrawSprite per glyph from the glyph sheets.
#include "platform/text.h"

#include "platform/backend/fonts.h"
#include "platform/glyph_table.h"
#include "platform/graphics.h"
#include "platform/language.h"
#include "platform/redraw.h"
#include "platform/sprite.h"
#include "platform/state_hash.h"

int32_t TextSlots[kTextSlotCount][kTextSlotWords];

namespace {

constexpr int kWorkingBufferSize = 256;  // 255 bytes of text and the NUL
constexpr int kCopiedWords = 64;         // the count and glyphs 1..63
constexpr int kGlyphCell = 16;
constexpr int kGlyphAdvance = kGlyphAdvanceTexels;  // narrower than the cell: glyphs sit close

// The two-byte character of every glyph; the 16 places after the drawn
// glyphs hold two ASCII blanks, which never survive the widening.
constexpr uint16_t kFillerGlyph = 0x2020;

struct GlyphTableRecord {
    uint16_t entries[kGlyphCount];
};

constexpr GlyphTableRecord MakeGlyphTable() {
    GlyphTableRecord table{};
    for (int g = 0; g < kGlyphCount; ++g) table.entries[g] = g < kDrawnGlyphCount ? kGlyphSjis[g] : kFillerGlyph;
    return table;
}

constexpr GlyphTableRecord GlyphTable = MakeGlyphTable();

bool ValidSlot(int slot) { return slot >= 0 && slot < kTextSlotCount; }

// A byte that starts a two-byte Shift-JIS character.
bool IsLeadByte(uint8_t byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// The full-width form of an ASCII blank, hyphen or digit; 0 for any other byte.
uint16_t WideFormOf(uint8_t byte) {
    if (byte == ' ') return 0x8140;                  // 　
    if (byte == '-') return 0x817C;                  // －
    if (byte >= '0' && byte <= '9') return static_cast<uint16_t>(0x824F + (byte - '0'));  // ０..９
    return 0;
}

// Copies the text into the working buffer with every blank, hyphen and
// digit widened to its two-byte form; any other byte passes as it is, so a
// stray half-width character shifts the pairing of what follows, as it
// always has. A text that does not fit ends at the last whole character.
// Returns the length in bytes.
int WidenText(const char* text, char (&buffer)[kWorkingBufferSize]) {
    int length = 0;
    bool lastByteStartsCharacter = false;  // a lead byte whose trail is still to come
    for (const char* p = text; *p != 0; ++p) {
        const uint8_t byte = static_cast<uint8_t>(*p);
        const uint16_t wide = WideFormOf(byte);
        const int size = wide ? 2 : 1;
        if (length + size > kWorkingBufferSize - 1) {
            if (lastByteStartsCharacter) --length;  // never keep half a character
            break;
        }
        if (wide) {
            buffer[length++] = static_cast<char>(wide >> 8);
            buffer[length++] = static_cast<char>(wide & 0xFF);
            lastByteStartsCharacter = false;
        } else {
            buffer[length++] = static_cast<char>(byte);
            lastByteStartsCharacter = !lastByteStartsCharacter && IsLeadByte(byte);
        }
    }
    buffer[length] = 0;
    return length;
}

// Appends the UTF-8 form of c; false when it does not fit.
bool AppendUtf8(char32_t c, char* out, int size, int* length) {
    char bytes[4];
    int n = 0;
    if (c < 0x80) {
        bytes[n++] = static_cast<char>(c);
    } else if (c < 0x800) {
        bytes[n++] = static_cast<char>(0xC0 | (c >> 6));
        bytes[n++] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        bytes[n++] = static_cast<char>(0xE0 | (c >> 12));
        bytes[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes[n++] = static_cast<char>(0x80 | (c & 0x3F));
    }
    if (*length + n > size - 1) return false;
    for (int i = 0; i < n; ++i) out[(*length)++] = bytes[i];
    return true;
}

// The font wants UTF-8: ASCII passes as it is, a two-byte character goes
// back through the glyph table, anything else is left out.
void SjisToUtf8(const char* text, char* out, int size) {
    int length = 0;
    for (const char* p = text; *p != 0;) {
        const uint8_t byte = static_cast<uint8_t>(p[0]);
        if (byte < 0x80) {
            if (!AppendUtf8(byte, out, size, &length)) break;
            ++p;
            continue;
        }
        if (IsLeadByte(byte) && p[1] != 0) {
            const int glyph = GlyphOf(byte, static_cast<uint8_t>(p[1]));
            if (glyph >= 0 && glyph < kDrawnGlyphCount && !AppendUtf8(GlyphChar(glyph), out, size, &length)) break;
            p += 2;
            continue;
        }
        ++p;
    }
    out[length] = 0;
}

}  // namespace

int GlyphOf(uint8_t lead, uint8_t trail) {
    // No two-byte character starts with an ASCII byte; this also keeps the
    // blank fillers at the end of the table from ever matching.
    if (lead < 0x80) return -1;
    const uint16_t pair = static_cast<uint16_t>(lead << 8 | trail);
    for (int g = 0; g < kGlyphCount; ++g) {
        if (GlyphTable.entries[g] == pair) return g;
    }
    return -1;
}

// English: no widening, ASCII becomes half-width glyphs and any two-byte
// character its Japanese glyph; the count is what was written.
static int EnglishToSlot(int32_t* words, const char* text) {
    int written = 0;
    for (const char* p = text; *p != 0 && written < kTextSlotWords - 1;) {
        const uint8_t byte = static_cast<uint8_t>(p[0]);
        if (IsLeadByte(byte) && p[1] != 0) {
            const int glyph = GlyphOf(byte, static_cast<uint8_t>(p[1]));
            if (glyph >= 0) words[1 + written++] = glyph;
            p += 2;
            continue;
        }
        if (byte >= 0x20 && byte < 0x20 + kLatinGlyphCount) words[1 + written++] = kLatinFirstGlyph + (byte - 0x20);
        ++p;
    }
    words[0] = written;
    return 1 + written;
}

int TextToSlot(int slot, const char* text) {
    if (!ValidSlot(slot) || !text) return 1;
    if (CurrentLanguage() == Language::English) return EnglishToSlot(TextSlots[slot], Translate(text));
    char buffer[kWorkingBufferSize];
    const int length = WidenText(text, buffer);
    const int count = length / 2;
    int32_t* words = TextSlots[slot];
    words[0] = count;
    // A pair found nowhere writes nothing: the line's last places then show
    // whatever the slot held before. Older words beyond are not cleared.
    int written = 0;
    for (int i = 0; i < count; ++i) {
        const int glyph = GlyphOf(static_cast<uint8_t>(buffer[2 * i]), static_cast<uint8_t>(buffer[2 * i + 1]));
        if (glyph >= 0) words[1 + written++] = glyph;
    }
    return 1 + written;
}

void DrawTextSlot(float x, float y, float scaleX, float scaleY, float angleDegrees, int slot, uint8_t r,
                  uint8_t g, uint8_t b, uint8_t a, uint8_t blend, int filter) {
    if (!ValidSlot(slot)) return;
    const int32_t* words = TextSlots[slot];
    int count = words[0];
    if (count <= 0) return;
    if (count > kTextSlotWords - 1) count = kTextSlotWords - 1;  // the slot holds no more
    const uint32_t colour = Argb(a, r, g, b);
    const float angle = angleDegrees * 3.14159265f / 180.0f;
    int pen = 0;  // texels from x at scale 1: 13 a Japanese glyph, 8 a half-width one
    for (int i = 0; i < count; ++i) {
        const int glyph = words[1 + i];
        const float left = x + static_cast<float>(pen) * scaleX;
        if (glyph >= kLatinFirstGlyph && glyph < kLatinFirstGlyph + kLatinGlyphCount) {
            const int cell = glyph - kLatinFirstGlyph;
            DrawSprite(left, y, scaleX, scaleY, angle, LatinGlyphSlot, colour, kLatinGlyphWidth * (cell % 32),
                       kGlyphCell * (cell / 32), kLatinGlyphWidth, kGlyphCell, blend,
                       static_cast<uint8_t>(filter != 0));
            pen += kLatinGlyphWidth;
            continue;
        }
        pen += kGlyphAdvance;
        // The slots are open to every screen: a word that is no glyph
        // leaves its place empty rather than draw some other cell.
        if (glyph < 0 || glyph >= kGlyphCount) continue;
        const int sheet = glyph < 256 ? FirstGlyphSlot : FirstGlyphSlot + 1;
        const int cell = glyph < 256 ? glyph : glyph - 256;
        DrawSprite(left, y, scaleX, scaleY, angle, sheet, colour, kGlyphCell * (cell % 16), kGlyphCell * (cell / 16),
                   kGlyphCell, kGlyphCell, blend, static_cast<uint8_t>(filter != 0));
    }
}

int TextSlotWidth(int slot) {
    if (!ValidSlot(slot)) return 0;
    const int32_t* words = TextSlots[slot];
    int count = words[0];
    if (count > kTextSlotWords - 1) count = kTextSlotWords - 1;
    int pen = 0, right = 0;
    for (int i = 0; i < count; ++i) {
        const int glyph = words[1 + i];
        const bool latin = glyph >= kLatinFirstGlyph && glyph < kLatinFirstGlyph + kLatinGlyphCount;
        right = pen + (latin ? kLatinGlyphWidth : kGlyphCell);
        pen += latin ? kLatinGlyphWidth : kGlyphAdvance;
    }
    return right;
}

bool TextSlotHasLatin(int slot) {
    if (!ValidSlot(slot)) return false;
    const int32_t* words = TextSlots[slot];
    const int count = words[0] < kTextSlotWords - 1 ? words[0] : kTextSlotWords - 1;
    for (int i = 0; i < count; ++i) {
        if (words[1 + i] >= kLatinFirstGlyph) return true;
    }
    return false;
}

float CentredTextX(int slot, float boxLeft, float boxWidth, float scaleX, float japaneseX) {
    if (!TextSlotHasLatin(slot)) return japaneseX;
    return boxLeft +
           static_cast<float>(static_cast<int>(boxWidth - static_cast<float>(TextSlotWidth(slot)) * scaleX) / 2);
}

void ClearTextSlots() {
    for (int32_t* words : TextSlots) {
        for (int w = 0; w < kCopiedWords; ++w) words[w] = 0;
    }
}

void ResetTextSlots() {
    for (int32_t* words : TextSlots) {
        for (int w = 0; w < kTextSlotWords; ++w) words[w] = 0;
    }
}

void HashTextSlots(StateHash& hash) {
    for (const int32_t* words : TextSlots) {
        for (int w = 0; w < kTextSlotWords; ++w) hash.Int(words[w]);
    }
}

void CopyTextSlot(int destination, int source) {
    if (!ValidSlot(destination) || !ValidSlot(source)) return;
    for (int w = 0; w < kCopiedWords; ++w) TextSlots[destination][w] = 0;
    for (int w = 0; w < kCopiedWords; ++w) TextSlots[destination][w] = TextSlots[source][w];
}

// The system fonts: three bold sizes for plain text straight onto the frame.
namespace {

constexpr int kSystemFontHeights[kSystemFontCount] = {12, 16, 32};
constexpr int kUtf8BufferSize = 1024;

bool systemFontsReady = false;

}  // namespace

// Other fonts draw other pixels: the next frame is drawn whole.
void CreateSystemFonts() {
    systemFontsReady = BackendOpenFonts(kSystemFontHeights);
    RedrawWholeNext();
}

void ReleaseSystemFonts() {
    BackendCloseFonts();
    systemFontsReady = false;
    RedrawWholeNext();
}

bool SystemFontsReady() { return systemFontsReady; }

void DrawSystemText(int left, int top, const char* text, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int size) {
    if (size < 0 || size >= kSystemFontCount || !text || !FramePainting()) return;
    char utf8[kUtf8BufferSize];
    SjisToUtf8(text, utf8, sizeof utf8);
    const uint32_t argb = Argb(a, r, g, b);
    if (KeepText(size, left, top, utf8, argb)) return;
    BackendDrawText(size, left, top, utf8, argb, Framebuffer());
}
