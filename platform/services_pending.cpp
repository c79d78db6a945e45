// Services that have not been built yet: silent stand-ins with the real
// signatures, so the game links. Each is removed when its service lands.
#include "platform/message_log.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "platform/widgets.h"

int32_t TextSlots[kTextSlotCount][kTextSlotWords];
int TextToSlot(int, const char*) { return 1; }
void DrawTextSlot(float, float, float, float, float, int, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, int) {}
void ClearTextSlots() {}
void CopyTextSlot(int, int) {}
int GlyphOf(uint8_t, uint8_t) { return -1; }
void CreateSystemFonts() {}
void ReleaseSystemFonts() {}
void DrawSystemText(int, int, const char*, uint8_t, uint8_t, uint8_t, uint8_t, int) {}

bool InitSound() { return false; }
bool LoadSound(const char*, int) { return false; }
void LoadAllSounds() {}
void PlaySound(int) {}
void TickSoundCooldowns() {}
void ReleaseSound() {}

void InitMusic() {}
void PlayMusic(const char*, bool) {}
void StopMusic() {}
void TickMusicLoop() {}
void ReleaseMusic() {}

void FillRect(int, int, int, int, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t) {}
bool Fade(uint8_t, uint8_t, uint8_t, int, bool) { return false; }
int DrawNumber(float, float, int, int, int) { return 0; }

void LogPush(const char*, int) {}
void LogDraw(float, float, int) {}
