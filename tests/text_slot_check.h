// Whether a text slot shows exactly a given text: the text is converted into
// the spare slot and the glyphs compared, as far as a message line keeps them.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/text.h"
#include "platform/text_slots.h"

inline bool SlotShows(int slot, const char* text) {
    int32_t saved[kTextSlotWords];
    std::memcpy(saved, TextSlots[SpareTextSlot], sizeof saved);
    TextToSlot(SpareTextSlot, text);
    const int count = TextSlots[SpareTextSlot][0];
    bool same = TextSlots[slot][0] == count;
    for (int i = 1; same && i <= count && i < 64; ++i) same = TextSlots[slot][i] == TextSlots[SpareTextSlot][i];
    std::memcpy(TextSlots[SpareTextSlot], saved, sizeof saved);
    return same;
}
