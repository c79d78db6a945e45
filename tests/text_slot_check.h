// Whether a text slot shows exactly a given text: the text is converted into
// the spare slot 21 and the glyphs compared, as far as a message line keeps them.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/text.h"

inline bool SlotShows(int slot, const char* text) {
    int32_t saved[kTextSlotWords];
    std::memcpy(saved, TextSlots[21], sizeof saved);
    TextToSlot(21, text);
    const int count = TextSlots[21][0];
    bool same = TextSlots[slot][0] == count;
    for (int i = 1; same && i <= count && i < 64; ++i) same = TextSlots[slot][i] == TextSlots[21][i];
    std::memcpy(TextSlots[21], saved, sizeof saved);
    return same;
}
