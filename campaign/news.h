// News: one line of large text that slides in over the dimmed screen and
// waits for a click; the road stands still while it is shown.
#pragma once

#include <cstdint>

#include "platform/reset_scope.h"

struct StateHash;

inline constexpr int kNewsTextSize = 128;

extern char newsText[kNewsTextSize];  // Shift-JIS, NUL-terminated

enum BannerState : int32_t {
    BannerNone = 0,
    BannerWaiting = 1,  // sliding in, then waiting for a click
    BannerFading = 2,
};

struct NewsBannerRecord {
    int32_t state = BannerNone;
    float position = 0;  // the text's x while sliding in, its alpha while fading
};

extern NewsBannerRecord NewsBanner;

void ClearNews();
void ShowNews();
void NewsBannerStep();
bool NewsBannerShown();
// The line has come to rest and the next press or release dismisses it.
bool NewsBannerWaitingForClick();
// The news text and the banner's own state, for ResetGame and the state
// hash. A new game leaves them alone: a banner still shown stays.
void ResetNews(ResetScope scope);
void HashNews(StateHash& hash);
