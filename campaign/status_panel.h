// The kingdom view around the road and its small clocks: the new-day
// detector that pays income and runs the stock schedule; the clouds, the
// castle backdrop, the places with the coins they pay, the throne hall and
// the king; and the small widgets other screens place.
#pragma once

#include <cstdint>

#include "platform/reset_scope.h"

struct StateHash;

struct StatusPanelRecord {
    float cameraX = 0;        // the road's scroll position; the panel keeps it at 0
    float cloudX = 0;         // the cloud strip's position, 0..480
    int32_t dayPhase = 0;     // dayClock % 720 as of the previous NewDayStep
    int32_t paydayTimer = 0;  // 30 on the step a new day starts, then down to 0
};

extern StatusPanelRecord StatusPanel;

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

// For ResetGame and the state hash. A new game resets only the day
// detector: the clouds and the coins go on where they were.
void ResetStatusPanel(ResetScope scope);
void HashStatusPanel(StateHash& hash);
