// SDL2's own software renderer drawing a recorded list of DrawSprite calls,
// to measure our rasteriser against. Only the calls SDL can draw the same
// way are replayed: no rotation, normal or additive blending.
#pragma once

#include "platform/sprite.h"

// Whether SDL draws this call as DrawSprite would (no rotation, no darkening).
bool SdlCanReplay(const SpriteCall& call);

// A 960x640 ARGB surface with a software renderer on it.
bool SdlReplayStart();
void SdlReplayStop();

// Copies every loaded texture slot into an SDL texture of its own, as the
// slots hold them now (hero pictures included).
bool SdlReplayTakeTextures();

// Clears to opaque black, draws the calls in order and waits until SDL has
// drawn them all. Calls SDL cannot replay are skipped.
void SdlReplayFrame(const SpriteCall* calls, int count);

// The surface's pixels, 960x640 ARGB words, after SdlReplayFrame.
const uint32_t* SdlReplayPixels();
