// The audience machine: one call per running frame while audiences are open.
#pragma once

// Where the throne's buttons stand (top-left corners of their icons).
inline constexpr float kFastForwardX = 423;  // held for fast-forward
inline constexpr float kFastForwardY = 168;
inline constexpr float kMerchantX = 423;  // calls the merchant
inline constexpr float kMerchantY = 225;
inline constexpr float kAudienceRowX = 312;  // equip, sortie, charge (ButtonRow, wrap 2)
inline constexpr float kAudienceRowY = 168;
inline constexpr float kEquipRowX = 352;  // take back, sortie, merchant, back (wrap 2)
inline constexpr float kEquipRowY = 168;  // plus viewOffsetY

enum class AudienceResult {
    Continue,
    ShopOpenedSkipRoad,  // the shop opened from Idle, WalkIn or WalkOut: the rest of the frame is skipped
};

AudienceResult AudienceStep();
