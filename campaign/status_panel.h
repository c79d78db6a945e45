// The kingdom view around the road and its small clocks: the new-day
// detector that pays income and runs the stock schedule; the clouds, the
// castle backdrop, the places with the coins they pay, the throne hall and
// the king; and the small widgets other screens place.
#pragma once

#include <cstdint>

extern float cameraX;       // the road's scroll position, 0 in this game
extern float cloudX;        // the cloud strip's position, 0..480
extern int32_t dayPhase;    // dayClock % 720 as of the previous NewDayStep
extern int32_t paydayTimer; // 30 on the step a new day starts, then down to 0

// Run before the panel is drawn: on the first step of a new day every
// liberated place pays its income and the merchant's stock schedule runs.
void NewDayStep();
void StatusPanelStep();
void DayClockDisplay(float x, float y);
void GoldDisplay(float x, float y);
void HeroCountDisplay(float x, float y);
// The menu button in the bottom-right corner fires on a press or a release
// with the pointer right of kMenuButtonX and below kMenuButtonY.
inline constexpr float kMenuButtonX = 416;
inline constexpr float kMenuButtonY = 288;
bool MenuButton();
void HeroCard(float x, float y, int32_t slot);
