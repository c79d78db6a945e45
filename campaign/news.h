// News: one line of large text that slides in over the dimmed screen and
// waits for a click; the road stands still while it is shown.
#pragma once

#include "platform/reset_scope.h"
struct StateHash;

inline constexpr int kNewsTextSize = 128;

extern char newsText[kNewsTextSize];  // Shift-JIS, NUL-terminated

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
