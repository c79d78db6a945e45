// What sound and music need from the audio system: the SDL audio device
// whose callback runs our mixer, its lock, and the conversion of PCM to the
// mixer's format. The header names no SDL type.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/wav.h"

// Opens the default device for 44100 Hz stereo float (SDL converts to what
// the device wants) with a buffer of at most 512 frames, and starts the
// callback, which calls MixerRender. False when there is no device.
bool BackendOpenAudio();
void BackendCloseAudio();

// Brackets a change of the mixer's or the music's state from the game's
// thread, so the callback never sees it half done. Nothing when no device
// is open. Held briefly: nothing slow happens inside.
void BackendLockAudio();
void BackendUnlockAudio();

// Effects are short: a sound longer than this is not converted, so that
// no slot takes more than about 10 MB (30 s of stereo float).
inline constexpr uint32_t kMaxSoundSeconds = 30;

// Converts PCM samples to interleaved stereo float at the mixer's rate.
// False when the layout cannot be converted, or the sound would last
// longer than kMaxSoundSeconds; the size is known before anything is
// allocated. Allocation failures are the caller's to catch.
bool BackendConvertPcm(const WavSamples& pcm, std::vector<float>* out);
