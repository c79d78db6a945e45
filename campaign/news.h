// News: one line of large text that slides in over the dimmed screen and
// waits for a click; the road stands still while it is shown.
#pragma once

inline constexpr int kNewsTextSize = 128;

extern char newsText[kNewsTextSize];  // Shift-JIS, NUL-terminated

void ClearNews();
void ShowNews();
void NewsBannerStep();
bool NewsBannerShown();
