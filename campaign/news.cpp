/*
 * Shows one line of news over the game. A caller fills newsText, as RunOpening does after
 * ClearNews, and ShowNews hands it to NewsSlot and starts the slide, which NewsBannerStep then
 * advances once per kingdom step. Until the fade is over NewsBannerShown stays true, and the
 * kingdom screen holds back field steps, the wave timer, the day clock and the menu button.
 */
#include "campaign/news.h"

#include <cstring>

#include "platform/frame_counter.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/options.h"
#include "platform/sprite.h"
#include "platform/state_hash.h"
#include "platform/text.h"
#include "platform/text_slots.h"
#include "platform/widgets.h"

char newsText[kNewsTextSize];
NewsBannerRecord NewsBanner;

// Clears the whole buffer, because HashNews also hashes the bytes after the terminator.
void ClearNews() { std::memset(newsText, 0, sizeof newsText); }

void ShowNews() {
    if (OptionFlags.news != 1) return;
    // Whatever a caller wrote, the banner reads a terminated text.
    newsText[kNewsTextSize - 1] = 0;
    TextToSlot(NewsSlot, newsText);
    NewsBanner.position = 480;
    NewsBanner.state = BannerWaiting;
}

void NewsBannerStep() {
    switch (NewsBanner.state) {
        case BannerWaiting: {
            // The offset goes 480, 383.2, 305.8 and falls below 0 on the 22nd step; without the -
            // 1 it would only creep towards 0.
            NewsBanner.position = (NewsBanner.position - 1) * 0.8f;
            // Kept apart from position, which a click sets to 255 before the text is drawn below.
            const float p = NewsBanner.position;
            FillRect(0, 0, 480, 320, 10, 10, 10, 80, 0);
            // A click counts only once the line has come to rest, so a click
            // meant for something else does not dismiss news unread.
            if (p < 0) {
                // Each step at rest computes -0.8 and returns here, so position is exactly 0
                // between steps, as NewsBannerWaitingForClick needs.
                NewsBanner.position = 0;
                const PointerStateRecord& pointer = GetPointerState();
                if (pointer.pressed || pointer.released) {
                    NewsBanner.state = BannerFading;
                    NewsBanner.position = 255;
                }
            }
            FillRect(0, 64, 480, 32, 10, 10, 10, 200, 0);
            DrawTextSlot(p + CentredTextX(NewsSlot, 0, 480, 2, 0), 64, 2, 2, 0, NewsSlot, 255, 255, 255, 255, 0, 0);
            // The prompt alternates between two pictures every 10 frames.
            DrawSprite(208, 128, 4, 4, 0, SystemSlot, 0xFFFFFFFFu, 16 * ((FrameCounter / 10) % 2 + 5), 0, 16, 16,
                       kBlendNormal, 0);
            break;
        }
        case BannerFading:
            NewsBanner.position -= 20;
            // Tested before the cast below, since a negative value does not fit uint8_t. The text
            // is drawn for 12 steps, from alpha 235 down to 15.
            if (NewsBanner.position < 0) {
                NewsBanner.state = BannerNone;
                break;
            }
            DrawTextSlot(CentredTextX(NewsSlot, 0, 480, 2, 0), 64, 2, 2, 0, NewsSlot, 255, 255, 255,
                         static_cast<uint8_t>(NewsBanner.position), 0, 0);
            break;
        default: break;
    }
}

bool NewsBannerShown() { return NewsBanner.state != BannerNone; }

bool NewsBannerWaitingForClick() { return NewsBanner.state == BannerWaiting && NewsBanner.position == 0; }

void ResetNews(ResetScope scope) {
    if (scope == ResetScope::NewGame) return;
    ClearNews();
    NewsBanner = NewsBannerRecord{};
}

void HashNews(StateHash& hash) {
    hash.Bytes(newsText, sizeof newsText);
    hash.Int(NewsBanner.state);
    hash.Float(NewsBanner.position);
}
