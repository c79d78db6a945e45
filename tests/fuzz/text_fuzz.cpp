// TextToSlot on arbitrary bytes, into any slot number (also ones outside
// the table), then the slot drawn, copied, pushed into the message log and
// drawn with the system font, as the screens do with their texts.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/graphics.h"
#include "platform/message_log.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InitGraphics();
    MakeBlankTexture(4);
    MakeBlankTexture(5);
    CreateSystemFonts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the slot (-1 to 23); the rest is the text.
    const int slot = data[0] % (kTextSlotCount + 2) - 1;
    static char text[4096];
    const size_t length = size - 1 < sizeof text - 1 ? size - 1 : sizeof text - 1;
    std::memcpy(text, data + 1, length);
    text[length] = 0;
    const int result = TextToSlot(slot, text);
    const bool valid = slot >= 0 && slot < kTextSlotCount;
    if (valid) {
        const int count = TextSlots[slot][0];
        // The working buffer holds 255 bytes: never more than 127 glyphs.
        if (count < 0 || count > 127 || result < 1 || result > count + 1) __builtin_trap();
        for (int i = 1; i < result; ++i) {
            if (TextSlots[slot][i] < 0 || TextSlots[slot][i] >= 512) __builtin_trap();
        }
    } else if (result != 1) {
        __builtin_trap();
    }
    BeginFrame();
    DrawTextSlot(10, 10, 2, 2, 30, slot, 255, 255, 255, 255, data[0] & 1, 1);
    CopyTextSlot(21 - (valid ? slot : 0), slot);
    LogPush(text, data[0] & 1);
    LogDraw(20, 280, data[0] & 1);
    DrawSystemText(0, 600, text, 255, 255, 255, 255, data[0] % 4);
    return 0;
}
