// The audience machine: one call per running frame while audiences are open.
#pragma once

enum class AudienceResult {
    Continue,
    ShopOpenedSkipRoad,  // the shop opened from Idle, WalkIn or WalkOut: the rest of the frame is skipped
};

AudienceResult AudienceStep();
