// Sound effects: 8 slots read from PCM WAV files at start-up and started by
// number. A 2-step cooldown keeps an effect from restarting on two
// consecutive steps; the sound option silences all effects (not music).
#pragma once

inline constexpr int kSoundSlotCount = 8;
inline constexpr int kSoundOk = 0;  // the icon buttons' confirmation

bool InitSound();
bool LoadSound(const char* path, int slot);
void LoadAllSounds();
void PlaySound(int slot);
void TickSoundCooldowns();
void ReleaseSound();

// What a slot holds, for tools and tests: its cooldown in steps, and
// whether a sound was loaded into it.
int SoundCooldown(int slot);
bool SoundLoaded(int slot);
