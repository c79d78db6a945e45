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

namespace {

enum BannerState : int32_t {
    BannerNone = 0,
    BannerWaiting = 1,  // sliding in, then waiting for a click
    BannerFading = 2,
};


struct NewsBannerRecord {
    int32_t state = BannerNone;
    float position = 0;  // the text's x while sliding in, its alpha while fading
};

NewsBannerRecord banner;

}  // namespace

void ClearNews() { std::memset(newsText, 0, sizeof newsText); }

void ShowNews() {
    if (OptionFlags.news != 1) return;
    // Whatever a caller wrote, the banner reads a terminated text.
    newsText[kNewsTextSize - 1] = 0;
    TextToSlot(NewsSlot, newsText);
    banner.position = 480;
    banner.state = BannerWaiting;
}

void NewsBannerStep() {
    switch (banner.state) {
        case BannerWaiting: {
            banner.position = (banner.position - 1) * 0.8f;
            const float p = banner.position;
            FillRect(0, 0, 480, 320, 10, 10, 10, 80, 0);
            // A click counts only once the line has come to rest, so a click
            // meant for something else does not dismiss news unread.
            if (p < 0) {
                banner.position = 0;
                const PointerStateRecord& pointer = GetPointerState();
                if (pointer.pressed || pointer.released) {
                    banner.state = BannerFading;
                    banner.position = 255;
                }
            }
            FillRect(0, 64, 480, 32, 10, 10, 10, 200, 0);
            DrawTextSlot(p, 64, 2, 2, 0, NewsSlot, 255, 255, 255, 255, 0, 0);
            // The prompt alternates between two pictures every 10 frames.
            DrawSprite(208, 128, 4, 4, 0, SystemSlot, 0xFFFFFFFFu, 16 * ((FrameCounter / 10) % 2 + 5), 0, 16, 16,
                       kBlendNormal, 0);
            break;
        }
        case BannerFading:
            banner.position -= 20;
            if (banner.position < 0) {
                banner.state = BannerNone;
                break;
            }
            DrawTextSlot(0, 64, 2, 2, 0, NewsSlot, 255, 255, 255, static_cast<uint8_t>(banner.position), 0, 0);
            break;
        default: break;
    }
}

bool NewsBannerShown() { return banner.state != BannerNone; }

bool NewsBannerWaitingForClick() { return banner.state == BannerWaiting && banner.position == 0; }

void ResetNews(ResetScope scope) {
    if (scope == ResetScope::NewGame) return;
    ClearNews();
    banner = NewsBannerRecord{};
}

void HashNews(StateHash& hash) {
    hash.Bytes(newsText, sizeof newsText);
    hash.Int(banner.state);
    hash.Float(banner.position);
}
