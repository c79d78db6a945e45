// Background music: one standard MIDI file at a time, looped by the game
// itself (TickMusicLoop rewinds a looping piece once it reaches its end).
#pragma once

void InitMusic();
void PlayMusic(const char* path, bool loop);
void StopMusic();
void TickMusicLoop();
void ReleaseMusic();

// Whether a synthesiser stands ready (a soundfont was found and something
// renders the mixer), also while the soundfont is still loading, and no
// longer once it has failed to load; without one all music is silent.
bool MusicReady();
